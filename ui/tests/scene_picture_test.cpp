// The picture behind a scene: the scene's background bitmap names the file,
// the media layer's registry holds the picture.
#include <gtest/gtest.h>

#include "media/media.h"
#include "media/media_log.h"
#include "media/res_writer.h"
#include "media/tests/media_test_util.h"
#include "scene/engine_data.h"
#include "ui/scene_picture.h"
#include "ui/tests/screen_fixture.h"

namespace zolvane {
namespace {

using namespace media;

// Checks how a scene name leads to a loaded picture. Each test starts with its own media context
// and no archive open, then builds an archive in a scratch folder, opens it and syncs the pictures
// it wants. Scene and bitmap records added to the engine data supply the names, and the result
// must be the very object the registry returns.
class ScenePictureTest : public ::testing::Test {
 protected:
  TMediaContext M;
  void SetUp() override {
    zolvane::test::EnsureApp();
    M.Res.SetProgramFolder(dir_.Path());
    M.Res.CloseResFile();
    LogDiscard();
    M.InitMedia(nullptr);
    M.CreateScreen(800, 600);
  }
  void TearDown() override {
    M.DoneMedia();
    M.Res.CloseResFile();
  }
  void OpenGraphics(TResArchiveWriter& w) {
    dir_.Write("graphics.res", w.Build());
    // The bare name is enough because SetUp made the scratch folder the program folder.
    M.Res.OpenResFile("graphics.res");
  }
  media::test::ScratchDir dir_;
};

TEST_F(ScenePictureTest, FollowsTheSceneBitmapAndItsFileName) {
  TResArchiveWriter w;
  w.Add("bmp\\bg\\mainfon", kResKindBmp, media::test::SolidBmp(4, 3, 0xFFFFFF));
  OpenGraphics(w);
  M.SyncPictures({"bmp\\bg\\mainfon"});
  TEngineData data;
  auto scene = [&](const char* name, const char* background) {
    TGEObject& s = data.AddNew(EKind::Scenes);
    s.SetProp("name", std::string(name));
    s.SetProp("background", std::string(background));
  };
  auto bitmap = [&](const char* name, const char* file) {
    TGEObject& b = data.AddNew(EKind::Bitmaps);
    b.SetProp("name", std::string(name));
    b.SetProp("filename", std::string(file));
  };
  scene("mainscene", "fon");
  scene("lostscene", "nosuchbitmap");
  // This bitmap record exists, but its file was neither archived nor synced, so the chain breaks
  // at the registry.
  scene("unloaded", "other");
  scene("blank", "nofile");
  bitmap("FON", "BMP\\BG\\MainFon");  // both look-ups ignore case
  bitmap("other", "bmp\\bg\\pylafon");
  bitmap("nofile", "");
  struct Row {
    const char* scene;
    bool found;
  } rows[] = {{"mainscene", true},  {"MAINSCENE", true}, {"noscene", false},
              {"lostscene", false}, {"unloaded", false}, {"blank", false}};
  for (const Row& r : rows) {
    TVDBitmap* pic = GetScenePicture(M, data, r.scene);
    EXPECT_EQ(pic, r.found ? M.FindPicture("bmp\\bg\\mainfon") : nullptr) << r.scene;
  }
  // If the picture had failed to load, FindPicture would give null too and the found rows would
  // still match; this rules that out and guards the dereference below.
  ASSERT_NE(GetScenePicture(M, data, "mainscene"), nullptr);
  EXPECT_EQ(GetScenePicture(M, data, "mainscene")->Width, 4);
}

}  // namespace
}  // namespace zolvane
