// One bounded little-endian byte reader and one byte writer for every fixed
// layout of the game: archives, engine streams, player files, deal records
// and network messages. A short read throws ShortRead; nothing is ever read
// past the end of the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zolvane {

class ShortRead : public std::runtime_error {
 public:
  ShortRead() : std::runtime_error("short read") {}
};

class ByteReader {
 public:
  ByteReader() = default;
  ByteReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
  explicit ByteReader(std::string_view s) : ByteReader(s.data(), s.size()) {}
  explicit ByteReader(const std::vector<uint8_t>& v) : ByteReader(v.data(), v.size()) {}
  // The reader only borrows its bytes: a temporary would be gone before the
  // first read.
  ByteReader(std::string&&) = delete;
  ByteReader(std::vector<uint8_t>&&) = delete;

  size_t Size() const { return size_; }
  size_t Pos() const { return pos_; }
  size_t Remaining() const { return size_ - pos_; }
  bool AtEnd() const { return pos_ >= size_; }
  void Seek(size_t pos) {
    if (pos > size_) throw ShortRead();
    pos_ = pos;
  }
  void Skip(size_t n) {
    Need(n);
    pos_ += n;
  }

  uint8_t U8() {
    Need(1);
    return data_[pos_++];
  }
  bool Bool() { return U8() != 0; }
  uint16_t U16() {
    Need(2);
    uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  uint32_t U32() {
    Need(4);
    uint32_t v = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
                 (static_cast<uint32_t>(data_[pos_ + 2]) << 16) | (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  void Bytes(void* out, size_t n) {
    Need(n);
    if (n) std::memcpy(out, data_ + pos_, n);
    pos_ += n;
  }
  std::string Bytes(size_t n) {
    Need(n);
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }
  // A zero-padded field of exactly width bytes; the text ends at the first zero.
  std::string FixedString(size_t width) {
    std::string s = Bytes(width);
    size_t z = s.find('\0');
    if (z != std::string::npos) s.resize(z);
    return s;
  }
  // A length byte followed by a field of capacity bytes; the length is
  // limited to the capacity.
  std::string ShortString(size_t capacity) {
    size_t len = U8();
    std::string s = Bytes(capacity);
    if (len > capacity) len = capacity;
    s.resize(len);
    return s;
  }

 private:
  void Need(size_t n) const {
    if (n > size_ - pos_) throw ShortRead();
  }
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
};

class ByteWriter {
 public:
  const std::string& Data() const { return buf_; }
  std::string Take() { return std::move(buf_); }
  size_t Size() const { return buf_.size(); }

  void U8(uint8_t v) { buf_.push_back(static_cast<char>(v)); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  void U16(uint16_t v) {
    U8(v & 0xFF);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Bytes(const void* p, size_t n) { buf_.append(static_cast<const char*>(p), n); }
  void Bytes(std::string_view s) { buf_.append(s.data(), s.size()); }
  // Exactly width bytes: the text cut to width, then zero padding.
  void FixedString(std::string_view s, size_t width) {
    size_t n = s.size() < width ? s.size() : width;
    buf_.append(s.data(), n);
    buf_.append(width - n, '\0');
  }
  // A length byte and a field of capacity bytes.
  void ShortString(std::string_view s, size_t capacity) {
    size_t n = s.size() < capacity ? s.size() : capacity;
    U8(static_cast<uint8_t>(n));
    FixedString(s.substr(0, n), capacity);
  }
  // Overwrites 4 bytes at an earlier position (sizes known only later).
  void PatchU32(size_t pos, uint32_t v) {
    for (int i = 0; i < 4; ++i) buf_[pos + i] = static_cast<char>(v >> (8 * i));
  }

 private:
  std::string buf_;
};

}  // namespace zolvane
