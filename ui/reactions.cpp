/*
 * Turns a game situation into a random phrase in a speech bubble or a random clip of the
 * character. PlayReaction chooses the way: with videos off it goes through SayPhrase and
 * PickPhrase to ShowSpeech, with videos on it collects files with ListReactionClips and hands one
 * to PlayClip. PlayResultClip runs the same path with resultClipPlaying_ set, which changes the
 * window, the pump and what follows the clip. Bubbles and clips meet in the timers: PlayClip first
 * waits until the running bubbles are due, and PollTimers takes them down. PlayClip returns only
 * after its waits, so game state read before them may have changed.
 */
#include "ui/reactions.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "base/cp1251.h"
#include "game/net_kinds.h"
#include "game/steps.h"

namespace zolvane {

namespace {

// Situation and Letter together are the key. Each pair stands once in a table; the lookup would
// return the first of two equal ones.
struct TPhraseEntry {
  int32_t Situation;
  char Letter;
  const char* Text;  // alternatives separated by "#"
};

// The phrase tables, one per character. Texts are kept exactly as the
// characters say them, slips of the pen included.
const TPhraseEntry OpponentPhrases0[] = {
    {6, 'a', "Везет-же ... некоторым!#Хорошо прикупил - хорошо заложись!"},
    {6, 'b', "События развиваются стремительно!#Хмм... Ни к селу не к городу..."},
    {6, 'c', "Говорят,что семь к мизеру - это как соленая рыба к популярному в народе напитку!"},
    {8, 'a', "Распасы? Опять?!#Распасы"},
    {9, 'a', "Эй, не увлекайся!#Ну разве так можно!"},
    {9, 'b', "События развиваются стремительно!#Так играют профессионалы!"},
    {10, 'b', "Ах какая неприятность!"},
    {12, 'a', "Не выигрывай каждый раз - потеряешь партнера!#Радуйся пока, как-бы потом плакать не пришлось!"},
    {12, 'b', "Карта не лошадь - к утру повезет!#Удача - птица пугливая , азартных не любит!"},
    {12, 'c', "Ой, мизер, мизер, не морозь меня!"},
    {13, 'a', "Больше часа не думать!"},
};

const TPhraseEntry OpponentPhrases1[] = {
    {6, 'a', "Удача не покинула тебя!#Прикуп вмасть, выигрыш всласть!"},
    {6, 'b', "Все не так плохо - все гораздо хуже!#Сделай лицо попроще!"},
    {6, 'c', "Семь к мизеру - что вобла к пиву!#Мизер в дом - радость в дом!"},
    {8, 'a', "Распасы ровняют горы."},
    {9, 'a', "Ах так! Ну тогда держись!#Скромнее надо быть!"},
    {9, 'b', "Азартен ты Парамоша! Это тебя и погубит!#Все не так плохо - все гораздо хуже!"},
    {10, 'b', "А счастье было так близко!"},
    {12, 'a', "Будет и на нашей улице праздник!#Это была случайность, сдавай по новой!"},
    {12, 'b', "Мне кажется, или я выигрываю!#Хладнокровие - 50 прцентов успеха!"},
    {12, 'c', "Ой, мизер, мизер, не морозь меня!"},
    {13, 'a', "Ожидание неприлично затагивается.#Эй не томи, не в шахматы играешь."},
};

const TPhraseEntry OpponentPhrases2[] = {
    {6, 'a', "Радуйся! Радуйся! Еще не вечер"},
    {6, 'b', "Знал-бы я прикуп - да зачем они тогда мне эти Сочи!#Не всегда получается,так как хочется!"},
    {6, 'c', "Семь к мизеру ..."},
    {8, 'a', "На распасах первым делом хватай свои,а то потом не дадут.#Распасы."},
    {9, 'a', "Радуйся! Радуйся! Еще не вечер.#Немного удачи, еще не мастерство!"},
    {9, 'b', "Научись считать, и дело наладится!#Прости,дорогой,так получилось!"},
    {10, 'b', "Как ты мог?"},
    {12, 'a', "Мечта зольваниста - чтобы пуля пошла в гору.#Удача отвернулась от меня."},
    {12, 'b', "Похоже, я выигрываю.#Учишся летать,не бойся падать!"},
    {12, 'c', "Мизер - коварная штука. Не каждому дается."},
    {13, 'a', "Больше часа не думать!#Ходи уже, дорогой, карты стынут!"},
};

const TPhraseEntry OpponentPhrases3[] = {
    {6, 'a', "Жил бы в Сочи - знал бы прикуп!#Как-же тебе везет!"},
    {6, 'b', "Наверно подумал что уже выиграл...#Игра становится не скучной!"},
    {6, 'c', "Семь к мизеру - что вобла к пиву!"},
    {8, 'a', "На распасах сначала забери свое, а потом забери остальное!"},
    {9, 'a', "Никто не ждал от тебя такой прыти!#Как-же тебе везет!"},
    {9, 'b', "Сегодня точно не твой день!#Наверно подумал что уже выиграл..."},
    {10, 'b', "Когда я в ударе со мной шутки плохи!"},
    {12, 'a', "Как-же тебе везет!#Молодец! Схватываешь на лету!"},
    {12, 'b', "Осторожно!Лезешь в гору!#Веришь, не веришь но ты опять проиграл!"},
    {12, 'c', "Поздравляем - тот не зольванист, кто ни разу не завалился на мизере!"},
    {13, 'a', "Подожди, ты еще узнаешь почем фунт лиха, и где раки зимуют!"},
};

// This table has no entry for (10, 'b'), so character 4 stays silent there: the lookup gives an
// empty text and SayPhrase shows nothing.
const TPhraseEntry OpponentPhrases4[] = {
    {6, 'a', "Хорошо прикупил,- хорошо заложись!#Знал бы прикуп - жил бы в Сочи.#Прощай Сочи - здравствуй Кипр!("},
    {6, 'b', "Карта не лошадь к утру повезет.#Прощай Кипр - здравствуй Колыма!"},
    {6, 'c', "Семь к мизеру, что вобла к пиву."},
    {8, 'a', "Распасы - игра мужская!#Я парень честный, лишнего не возьму."},
    {9, 'a', "А прикидывался дурачком!#У тебя что семь тузов в колоде?"},
    {9, 'b', "Если-б ты знал, как мне это нравится!#Ну что, Данила-мастер,не выходит каменный цветок?"},
    {12, 'a', "Знаешь, тебе фантастически везет!#Не выигрывай каждый раз, потеряешь партнера."},
    {12, 'b', "Гора растет, как цены на бензин.#Никто не хотел проиграть!"},
    {12, 'c', "Мизера ходят парами!"},
    {13, 'a', "Лошадью ходи, лошадью!#Хода нет - ходи с бубей, нет бубей - ходи с червей."},
};
// The tables differ in length (11 entries, but 10 for character 4), so each carries its own count.
struct TPhraseTable {
  const TPhraseEntry* Entries;
  size_t Count;
};

// The index is the character number, so the order must not change.
constexpr std::array<TPhraseTable, 5> kTables = {{
    {OpponentPhrases0, std::size(OpponentPhrases0)},
    {OpponentPhrases1, std::size(OpponentPhrases1)},
    {OpponentPhrases2, std::size(OpponentPhrases2)},
    {OpponentPhrases3, std::size(OpponentPhrases3)},
    {OpponentPhrases4, std::size(OpponentPhrases4)},
}};

// Frames the result clips start at, by character, for result kinds 1 and 2.
constexpr int32_t kResultStartFrames[5][2] = {
    {1568, 3180}, {1392, 2257}, {1055, 2061}, {1051, 2278}, {891, 1579},
};

// BubbleText returns a reference, so a seat without a bubble needs a string that outlives the
// call.
const std::string kNoText;

// A clip's name for the name tests: "\<folder>\<file>", the character's
// folder and the file name, as the clip folders are laid out.
std::string ClipKey(const std::filesystem::path& file) {
  // The backslashes are put in by hand, so the tests work whatever separator the path uses. A file
  // "8-a0.avi" in folder "0" gives "\0\8-a0.avi"; the leading backslash keeps a folder "10" from
  // matching "\0\".
  return "\\" + file.parent_path().filename().string() + "\\" + file.filename().string();
}

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

}  // namespace

// The view points into a string literal, so it stays valid for the whole run. The letter is
// compared exactly: 'A' does not find an entry for 'a'.
std::string_view PhraseTableText(int32_t character, int32_t situation, char letter) {
  if (character < 0 || character >= static_cast<int32_t>(kTables.size())) return {};
  const TPhraseTable& t = kTables[static_cast<size_t>(character)];
  for (size_t i = 0; i < t.Count; ++i)
    if (t.Entries[i].Situation == situation && t.Entries[i].Letter == letter) return t.Entries[i].Text;
  return {};
}

size_t PhraseTableSize(int32_t character) {
  if (character < 0 || character >= static_cast<int32_t>(kTables.size())) return 0;
  return kTables[static_cast<size_t>(character)].Count;
}

std::string PickPhrase(IRandom& random, int32_t character, int32_t situation, char letter) {
  const std::string_view text = PhraseTableText(character, situation, letter);
  if (text.empty()) return {};
  // One "#" more makes one alternative more, so n is at least 1. Searching bytes is enough, since
  // no byte of a multibyte UTF-8 character equals "#". A draw is made even for a single
  // alternative, but none for a missing entry.
  const uint32_t n = 1 + static_cast<uint32_t>(std::count(text.begin(), text.end(), '#'));
  const uint32_t k = random.Below(n);  // the k-th alternative after the first, from 0
  size_t from = 0;
  // For "A#BC#D" and k = 1, from becomes 2 and the next "#" is at 4, so "BC" is returned. With k =
  // 2 from is 5, no "#" follows, and the rest, "D", is taken. As k is below n, the search in this
  // loop cannot fail.
  for (uint32_t i = 0; i < k; ++i) from = text.find('#', from) + 1;
  const size_t to = text.find('#', from);
  return std::string(text.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
}

int32_t ResultClipStartFrame(int32_t character, int32_t kind) {
  if (character < 0 || character > 4 || kind < 1 || kind > 2) return -1;
  // Kinds count from 1 and columns from 0: character 2 with kind 2 gives 2061.
  return kResultStartFrames[character][kind - 1];
}

std::vector<std::filesystem::path> ListReactionClips(const std::filesystem::path& folder, int32_t situation,
                                                     std::string_view letters) {
  std::vector<std::filesystem::path> found;
  const std::string prefix = std::to_string(situation) + "-";
  std::error_code ec;
  // The error code form does not throw for a missing or unreadable folder: the loop is skipped and
  // the list stays empty. An error on the way ends it with the files found so far.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    // The prefix must stand at the start, so situation 2 does not pick up "12-a1.avi". The size
    // test comes first because the letter just after the prefix is read next.
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
        letters.find(name[prefix.size()]) != std::string_view::npos)
      found.push_back(it->path());
  }
  // Directory order is unspecified; sorting makes the same draw pick the same file from the same
  // folder contents.
  std::sort(found.begin(), found.end());
  return found;
}

void TReactions::SetVideoFreq(int32_t value) { videoFreq_ = std::clamp(value, 0, 100); }

// Null for any seat other than 'A' and 'B'; callers that take a seat from outside must test for
// it.
TReactions::Bubble* TReactions::BubbleOf(char seat) {
  return seat == 'A' ? &bubbles_[0] : seat == 'B' ? &bubbles_[1] : nullptr;
}
const TReactions::Bubble* TReactions::BubbleOf(char seat) const {
  return seat == 'A' ? &bubbles_[0] : seat == 'B' ? &bubbles_[1] : nullptr;
}

bool TReactions::BubbleTimerRunning(char seat) const {
  const Bubble* b = BubbleOf(seat);
  return b && b->running;
}
uint32_t TReactions::BubbleInterval(char seat) const {
  const Bubble* b = BubbleOf(seat);
  return b ? b->interval : 0;
}
const std::string& TReactions::BubbleText(char seat) const {
  const Bubble* b = BubbleOf(seat);
  return b ? b->text : kNoText;
}

void TReactions::SetBubbleInterval(char seat, uint32_t ms) {
  Bubble* b = BubbleOf(seat);
  if (!b) return;
  // PollTimers divides by the interval, so it must never be 0.
  b->interval = std::max<uint32_t>(ms, 1);
  // An idle bubble only keeps the new interval; the next ShowSpeech starts with it.
  if (b->running) {
    b->startedMs = Now();
    b->dueMs = b->startedMs + b->interval;
  }
}

void TReactions::PollTimers() {
  const uint64_t now = Now();
  for (char seat : {'A', 'B'}) {
    Bubble& b = *BubbleOf(seat);
    if (!b.running || now - b.startedMs < b.interval) continue;
    if (ctx_.Flags.InputBusy) {
      // The tick does nothing; the bubble goes at the next one.
      b.startedMs += (now - b.startedMs) / b.interval * b.interval;
      continue;
    }
    // Text, timer and interval are reset together, so an interval set through SetBubbleInterval
    // lasts until the bubble goes, and the next one has kBubbleMs again.
    b.text.clear();
    b.running = false;
    b.interval = kBubbleMs;
    screen_.SetBubbleText(seat, {});
    // Behind the in-game menu only the screen's text is changed, without a redraw from here.
    if (!ctx_.Flags.InGameMenu) screen_.Redraw();
  }
}

// Speaking again in the same seat replaces the text and restarts the full interval. A seat without
// a bubble changes no text but still causes the redraw.
void TReactions::ShowSpeech(std::string_view text, char seat) {
  if (ctx_.Pool.PoolFinished || ctx_.Pool.SettlementRunning) return;
  if (Bubble* b = BubbleOf(seat)) {
    // The bubble's own text may be what is shown again: it is read once,
    // before it is replaced.
    b->text = std::string(text);
    // startedMs moves on when PollTimers skips busy ticks, while dueMs keeps the first expiry,
    // which is the one PlayClip waits for.
    b->running = true;
    b->startedMs = Now();
    b->dueMs = b->startedMs + b->interval;
    screen_.SetBubbleText(seat, ToCp1251(b->text));
  }
  if (!ctx_.Flags.InGameMenu) screen_.Redraw();
}

void TReactions::ShowChatLine(std::string_view text, char seat) {
  if (!text.empty()) return ShowSpeech(text, seat);
  Bubble* b = BubbleOf(seat);
  if (!b) return;
  // The bubble's timer runs on; only its text goes, and the bubble with it.
  const bool shown = !b->text.empty();
  // Since running stays set, a clip still waits for the rest of this bubble's time, though nothing
  // is shown.
  b->text.clear();
  screen_.SetBubbleText(seat, {});
  if (shown && !ctx_.Flags.InGameMenu) screen_.Redraw();
}

void TReactions::ShowAndBroadcastSpeech(std::string_view text, char seat) {
  if (ctx_.Pool.PoolFinished || ctx_.Pool.SettlementRunning) return;
  // A copy of its own: the text may be the chat line that is set anew for
  // the broadcast.
  const std::string line(text);
  // Only the host of a net game sends the line; elsewhere it is just shown here. ChatLine and
  // Speaker are filled before the broadcast call.
  if (ctx_.Flags.NetGame && ctx_.Flags.IsGameHost) {
    ctx_.Offer.ChatLine = line;
    ctx_.Offer.Speaker = seat;
    if (ctx_.Net) ctx_.Net->BroadcastGameMessage(kMsgSpeechLine);
  }
  ShowSpeech(line, seat);
}

void TReactions::SayPhrase(int32_t situation, char letter, char seat) {
  if (situation == kReactDecision) return;
  // The draw comes before the seat is used as an index; IsSeat then rejects what is neither an
  // opponent drawn here nor a seat.
  if (seat == kAnyOpponent) seat = ctx_.Random->Below(2) == 0 ? 'A' : 'B';
  if (!IsSeat(seat)) return;
  // A character without a phrase table, or a letter without an entry, gives an empty text, and the
  // bubble already on show is left alone.
  const std::string text = PickPhrase(*ctx_.Random, ctx_.Seats.SeatCharacter[SeatIndex(seat)], situation, letter);
  if (!text.empty()) ShowSpeech(text, seat);
}

void TReactions::PlayReaction(int32_t situation, std::string_view letters, char seat) {
  if (ctx_.Flags.NetGame || ctx_.Flags.InGameMenu) return;
  // A start frame left by an earlier result clip must not cut the beginning off an ordinary clip.
  // For the result clip itself PlayResultClip has just set the frame, so it is kept.
  if (situation != kReactResultClip) clipStartFrame_ = -1;
  std::string set(letters);
  auto has = [&set](char c) { return set.find(c) != std::string::npos; };
  // Letters a and b count in both cases, since file names are matched exactly: "b" becomes "bBb",
  // which accepts "9-b1" and "9-B1". The repeated letter does no harm to a membership test.
  if (has('a')) set += 'A';
  if (has('b')) set += 'B';
  if (has('A')) set += 'a';
  if (has('B')) set += 'b';

  if (!ctx_.Options.VideosOn()) {
    // The phrase takes the lowest small letter in the set, whatever order was given: "cb" says
    // 'b'. Without any small letter it stays 0, which matches no entry.
    char first = 0;
    for (char c = 'a'; c <= 'z' && !first; ++c)
      if (has(c)) first = c;
    SayPhrase(situation, first, seat);
    return;
  }

  std::vector<std::filesystem::path> candidates;
  std::filesystem::path folderOfA;
  for (char s : {'A', 'B'}) {
    if (seat != kAnyOpponent && seat != s) continue;
    if (ctx_.Seats.Kind(s) != kSeatComputer) continue;
    // Only the last digit of the character names the folder: character 12 uses "video/2".
    const std::filesystem::path folder =
        dataFolder_ / "video" / std::to_string(ctx_.Seats.SeatCharacter[SeatIndex(s)] % 10);
    if (s == 'A') folderOfA = folder;
    for (auto& f : ListReactionClips(folder, situation, set)) candidates.push_back(std::move(f));
  }
  // Below is not asked to choose among zero files. The draw is over files, not seats, so the
  // opponent with more matching clips is chosen more often.
  if (candidates.empty()) return;
  const std::filesystem::path& file = candidates[ctx_.Random->Below(static_cast<uint32_t>(candidates.size()))];
  // A clip found in A's folder plays for A; with both opponents of one
  // character the folders are one, so it plays for A.
  PlayClip(file, !folderOfA.empty() && file.parent_path() == folderOfA ? 'A' : 'B');
}

uint64_t TReactions::BubblesDueInMs() const {
  // A bubble that InputBusy keeps past its time does not hold the clip.
  const uint64_t now = Now();
  // Zero means nothing to wait for, and the test against dueMs keeps real waits above it. With
  // 1200 and 300 ms left the result is 300.
  uint64_t soonest = 0;
  for (const Bubble& b : bubbles_)
    if (b.running && now < b.dueMs && (soonest == 0 || b.dueMs - now < soonest)) soonest = b.dueMs - now;
  return soonest;
}

media::TRect TReactions::ClipWindow(char seat) const {
  // The result mode comes first and ignores the seat; otherwise the front entry of the scene stack
  // decides between the table's windows and the chooser's.
  if (resultClipPlaying_) return kResultClipWindow;
  const bool table = !ctx_.SceneStack.empty() && ctx_.SceneStack.front() == "mainscene";
  if (seat == 'A') return table ? kFaceWindowA : kChooserWindowA;
  return table ? kFaceWindowB : kChooserWindowB;
}

void TReactions::PlayClip(std::filesystem::path file, char seat) {
  ctx_.Flags.AbortLatch = ctx_.Flags.GameRunning;
  // Each pass waits for the nearest bubble, polls so that it is taken down, and measures again. A
  // bubble that appears during the pump therefore prolongs the wait.
  for (uint64_t dueInMs; (dueInMs = BubblesDueInMs()) > 0;) {
    if (Abandoned(ctx_)) return;
    ctx_.Pump->PumpOrSleep(dueInMs);
    PollTimers();
  }
  // The loop can end right after a pump without another test, so the check is repeated before
  // anything is changed.
  if (Abandoned(ctx_)) return;

  std::string key = ClipKey(file);
  if (!Contains(key, "\\2-a")) lastClipSeat_ = seat;
  // Character 0's first all-pass deal of a pool has a clip of its own.
  if (const size_t at = key.find("\\0\\8-a0"); at != std::string::npos && ctx_.Flow.AllPassDeals == 0) {
    // The digit is found in the key and moved to its place in the name. With key "\0\8-a0.avi" and
    // name "8-a0.avi", at is 0 and the lengths differ by 3, so digit is 0 + 6 - 3 = 3 and the name
    // becomes "8-a1.avi".
    std::string name = file.filename().string();
    const size_t digit = at + 6 - (key.size() - name.size());  // the "0" after "8-a"
    name[digit] = '1';
    file.replace_filename(name);
    key = ClipKey(file);
  }
  const uint32_t r = ctx_.Random->Below(100);
  // A "14-a0" clip passes whatever number was drawn, and at a frequency of 100 every clip does.
  if (!(r <= static_cast<uint32_t>(videoFreq_) || Contains(key, "14-a0"))) return;
  std::error_code ec;
  // Tested after the name change, because the file may now be another than the one listed. The
  // videos option is read again since the wait above pumped.
  if (!std::filesystem::is_regular_file(file, ec) || !ctx_.Options.VideosOn()) return;

  // A bubble held back by InputBusy can still be up here; it is emptied so that it does not stand
  // beside the clip.
  if (Bubble* b = BubbleOf(seat); b && !b->text.empty()) {
    b->text.clear();
    screen_.SetBubbleText(seat, {});
    screen_.Redraw();
  }
  // Read once, so that release and restore stay paired even if the option changes while the clip
  // plays.
  const bool sound = ctx_.Options.Options[GameOptions::kSound] != 0;
  if (sound) screen_.ReleaseSounds();

  const bool big = resultClipPlaying_;
  // Left empty for a face clip, so the screen gets no pump; in big mode the bubble timers go on
  // between frames.
  std::function<void(uint32_t)> pump;
  if (big)
    pump = [this](uint32_t frameDueInMs) {
      ctx_.Pump->PumpOrSleep(frameDueInMs);
      PollTimers();
    };
  ctx_.Flags.AbortLatch = ctx_.Flags.GameRunning;
  const TClipOutcome outcome =
      screen_.PlayClip(file, ClipWindow(seat), clipStartFrame_, pump, [this] { return Abandoned(ctx_); });
  // A failed or abandoned clip neither waits for the user nor replaces the face picture.
  if (outcome == TClipOutcome::Played) {
    if (big) {
      // The result clip stays until a click or a key.
      ctx_.Waits.WaitCount = 1;
      WaitWhile(ctx_, [this] { return ctx_.Waits.WaitCount != 0; });
    } else {
      screen_.CaptureFace(seat);
    }
  }
  // Whatever ended the clip, the game's sounds come back.
  if (sound) screen_.RestoreSounds();
}

void TReactions::PlayResultClip(char seat, int32_t kind) {
  if (!ctx_.Options.VideosOn() || !IsSeat(seat)) return;
  const int32_t character = ctx_.Seats.SeatCharacter[SeatIndex(seat)];
  // Set before PlayReaction, because ClipWindow and PlayClip read it to choose the big window, the
  // pump and the closing wait.
  resultClipPlaying_ = true;
  resultClipBackground_ = character;
  screen_.SetResultClipMode(true, character);
  screen_.Redraw();
  clipStartFrame_ = ResultClipStartFrame(character, kind);
  screen_.PauseMusic();
  // This may return without playing anything, for example in a net game or when no file matches.
  // The lines below undo the mode and resume the music either way.
  PlayReaction(kReactResultClip, "a", seat);
  resultClipPlaying_ = false;
  screen_.SetResultClipMode(false, character);
  screen_.ResumeMusic();
  screen_.Redraw();
}

}  // namespace zolvane
