/*
 * Builds the share dialog from ordinary widgets, runs its actions and reports the outcome once.
 * Open closes the previous dialog, and Create stores the request before Build, which ends with
 * Layout; Update lays out again when the screen size changes. Save, Mail and Copy record a success
 * in result_ and target_ and leave the dialog open. Finish passes those two to the callback, from
 * Close or OnDestroy, and sets called_, after which the actions do nothing.
 */
#include "engine/ui/ShareDialog.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/StateWriter.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Process.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/Widgets.h"

namespace fw {

namespace {

const Color kPanel{0.11f, 0.12f, 0.15f, 0.97f};
const Color kButton{0.22f, 0.36f, 0.58f, 1};
const Color kCloseButton{0.32f, 0.32f, 0.36f, 1};
const Color kWhite{1, 1, 1, 1};
const Color kSoft{0.82f, 0.84f, 0.88f, 1};
const Color kHint{1, 0.78f, 0.35f, 1};
const Color kGood{0.55f, 0.9f, 0.6f, 1};
const Color kBad{1, 0.5f, 0.45f, 1};

struct Action {
  const char* name;
  const char* label;
  void (ShareDialog::*fn)();
};
// Build makes one button per row and Layout places them in this order. Build also looks some of
// them up by name, so a renamed row must be renamed there too.
const Action kActions[] = {
    {"ShareSave", "Save to Pictures", &ShareDialog::Save},
    {"ShareMail", "E-mail", &ShareDialog::Mail},
    {"ShareCopy", "Copy text", &ShareDialog::Copy},
    {"ShareFolder", "Open folder", &ShareDialog::Folder},
    {"ShareClose", "Close", &ShareDialog::Close},
};

// "/a/b.png" gives "/a", "/b.png" gives "/", and a bare "b.png" gives ".".
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A small copy of the picture for the dialog (box-filtered), rows turned for the texture.
TexturePtr Thumbnail(const FrameImage& img, int maxW) {
  // Never wider than the source, so pictures are only shrunk: 1920 by 1080 with maxW 480 becomes
  // 480 by 270, each pixel the average of a 4 by 4 block. The width and height must be above zero,
  // which Build checks first.
  const int w = std::max(1, std::min(maxW, img.width));
  const int h = std::max(1, static_cast<int>(static_cast<long long>(img.height) * w / img.width));
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    // The block spans at least one source row, and the same holds for columns below, so n is not
    // zero at the division.
    const int sy0 = y * img.height / h, sy1 = std::max(sy0 + 1, (y + 1) * img.height / h);
    for (int x = 0; x < w; ++x) {
      const int sx0 = x * img.width / w, sx1 = std::max(sx0 + 1, (x + 1) * img.width / w);
      unsigned sum[3] = {0, 0, 0}, n = 0;
      for (int yy = sy0; yy < sy1; ++yy)
        for (int xx = sx0; xx < sx1; ++xx, ++n) {
          const uint8_t* p = &img.rgb[(size_t(yy) * img.width + xx) * 3];
          sum[0] += p[0];
          sum[1] += p[1];
          sum[2] += p[2];
        }
      uint8_t* d = &rgba[(size_t(h - 1 - y) * w + x) * 4];  // texture rows from the bottom
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(sum[c] / n);
      d[3] = 255;
    }
  }
  auto t = Texture::Create(w, h, "Share Thumbnail");
  t->wrap = TextureWrap::Clamp;
  t->SetPixels(std::move(rgba));
  return t;
}

GameObject* Child(GameObject* parent, const std::string& name) {
  return parent->scene()->CreateObject(name, parent->transform());
}

Text* AddText(GameObject* parent, const std::string& name, const std::string& text, int size, const Color& c,
              TextAnchor a) {
  GameObject* go = Child(parent, name);
  go->AddComponent<RectTransform>();
  auto* t = go->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = c;
  t->alignment = a;
  return t;
}

// A missing object or RectTransform is skipped, so Layout can pass the result of Find directly.
void Place(GameObject* go, float x, float y, float w, float h) {
  if (auto* rt = go ? go->GetComponent<RectTransform>() : nullptr) rt->SetTopLeft(x, y, w, h);
}

}  // namespace

// ------------------------------------------------------------------ building

ShareDialog* ShareDialog::Create(const ShareRequest& request, ShareCallback done) {
  World* world = World::TryGet();
  Scene* scene = world ? world->activeScene() : nullptr;
  // Without a scene done has not been called; the caller has to answer it.
  if (!scene) return nullptr;
  GameObject* root = scene->CreateObject("Share Dialog");
  root->AddComponent<RectTransform>()->Stretch();
  root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
  auto* d = root->AddComponent<ShareDialog>();
  // The request must be in place before Build, which reads its texts and picture.
  d->request_ = request;
  d->done_ = std::move(done);
  d->Build();
  return d;
}

void ShareDialog::Build() {
  GameObject* root = gameObject();
  // The backdrop takes every press, so nothing under the dialog is tapped through it.
  GameObject* back = Child(root, "ShareBackdrop");
  back->AddComponent<RectTransform>()->Stretch();
  back->AddComponent<Image>()->color = Color{0, 0, 0, 0.6f};

  GameObject* panel = Child(root, "SharePanel");
  panel->AddComponent<RectTransform>();
  panel->AddComponent<Image>()->color = kPanel;

  AddText(panel, "ShareTitle", request_.title.empty() ? "Share" : request_.title, 24, kWhite,
          TextAnchor::MiddleLeft);

  GameObject* thumb = Child(panel, "ShareThumbnail");
  thumb->AddComponent<RectTransform>();
  auto* img = thumb->AddComponent<Image>();
  img->preserveAspect = true;
  // Presses on the picture fall to the panel behind it.
  img->raycastTarget = false;
  FrameImage shot;
  // A file that cannot be read as a PNG counts as no picture: the placeholder is shown, Save is
  // switched off and Mail sends no attachment.
  hasPicture_ = !request_.file.empty() && ReadPng(request_.file, shot) && shot.width > 0 && shot.height > 0;
  if (hasPicture_) {
    img->sprite = Thumbnail(shot, 480);
  } else {
    img->color = Color{0.2f, 0.21f, 0.25f, 1};
    AddText(thumb, "ShareNoPicture", "No picture", 18, kSoft, TextAnchor::MiddleCenter)
        ->GetComponent<RectTransform>()
        ->Stretch();
  }

  AddText(panel, "ShareSubject", request_.subject, 20, kWhite, TextAnchor::UpperLeft);
  AddText(panel, "ShareMessage", request_.text, 15, kSoft, TextAnchor::UpperLeft);
  AddText(panel, "ShareHint", "", 14, kHint, TextAnchor::MiddleLeft);
  AddText(panel, "ShareStatus", "", 14, kGood, TextAnchor::MiddleLeft);

  for (const Action& a : kActions) {
    GameObject* go = Child(panel, a.name);
    go->AddComponent<RectTransform>();
    auto* b = go->AddComponent<Button>();
    b->color = std::string(a.name) == "ShareClose" ? kCloseButton : kButton;
    b->onClick.AddListener(this, a.fn);
    AddText(go, std::string(a.name) + "Text", a.label, 15, kWhite, TextAnchor::MiddleCenter)
        ->GetComponent<RectTransform>()
        ->Stretch();
  }

  // What cannot work here is switched off, with the reason beside it.
  std::vector<std::string> hints;
  // A button switched off here refuses both presses and ui::Click. Its name goes to disabled_ for
  // WriteState, and the reasons are joined with "; " into one hint line.
  auto disable = [&](const char* name, const std::string& why) {
    if (GameObject* go = panel->Find(name)) go->GetComponent<Button>()->interactable = false;
    disabled_.push_back(name);
    hints.push_back(why);
  };
  if (!hasPicture_) disable("ShareSave", "no picture was written");
  if (process::FindProgram("xdg-email").empty()) disable("ShareMail", "xdg-email is not installed");
  const std::string opener = Application::urlOpener();
  if (process::FindProgram(opener).empty()) disable("ShareFolder", opener + " is not installed");
  std::string hint;
  for (auto& h : hints) hint += (hint.empty() ? "" : "; ") + h;
  panel->Find("ShareHint")->GetComponent<Text>()->text = hint;
  // Last, because Layout finds the widgets by name and they must exist by then.
  Layout();
}

// Sized for the screen: a wide panel, the picture on the left, the texts on the right, the
// actions in one row at the bottom.
void ShareDialog::Layout() {
  const int W = Screen::width(), H = Screen::height();
  laidOutW_ = W;
  laidOutH_ = H;
  GameObject* panel = gameObject()->Find("SharePanel");
  if (!panel) return;
  // The panel takes 72% of the width, held between 560 and 920, but leaves 24 pixels free on a
  // narrow screen: 1280 gives 920, and 400 gives 376.
  const float pw = std::min(std::clamp(W * 0.72f, 560.0f, 920.0f), W - 24.0f);
  const float pad = 20, titleH = 34, bh = 44, lineH = 22, gap = 10;
  float tw = (pw - 3 * pad) * 0.5f;
  // The picture area has the screen's shape: on 1280 by 720, tw is 430 and th about 242. It is
  // then capped to keep the panel 24 pixels shorter than the screen, and the floor of 60 is
  // applied last, so it wins on very low screens.
  float th = tw * static_cast<float>(H) / static_cast<float>(std::max(W, 1));
  const float fixed = pad + titleH + gap + 2 * lineH + gap + bh + pad;
  th = std::min(th, H - 24.0f - fixed);
  th = std::max(th, 60.0f);
  const float ph = fixed + th;

  auto* prt = panel->GetComponent<RectTransform>();
  prt->anchorMin = prt->anchorMax = prt->pivot = Vec2(0.5f, 0.5f);
  prt->anchoredPosition = Vec2(0, 0);
  prt->sizeDelta = Vec2(pw, ph);

  // y counts down from the panel's top edge, since Place uses SetTopLeft.
  float y = pad;
  Place(panel->Find("ShareTitle"), pad, y, pw - 2 * pad, titleH);
  y += titleH + gap;
  Place(panel->Find("ShareThumbnail"), pad, y, tw, th);
  const float rx = 2 * pad + tw, rw = pw - rx - pad;
  Place(panel->Find("ShareSubject"), rx, y, rw, 52);
  // The message starts 6 pixels under the 52-pixel subject and fills the rest of the picture's
  // height, but is at least 20 high.
  Place(panel->Find("ShareMessage"), rx, y + 58, rw, std::max(20.0f, th - 58));
  y += th + gap;
  Place(panel->Find("ShareHint"), pad, y, pw - 2 * pad, lineH);
  y += lineH;
  Place(panel->Find("ShareStatus"), pad, y, pw - 2 * pad, lineH);
  y += lineH + gap;
  const int n = static_cast<int>(std::size(kActions));
  // The gaps are taken off first, so the row ends at the right padding: a 920-wide panel gives
  // five buttons of 168 pixels, 178 apart.
  const float bw = (pw - 2 * pad - (n - 1) * gap) / n;
  for (int i = 0; i < n; ++i) Place(panel->Find(kActions[i].name), pad + i * (bw + gap), y, bw, bh);
}

void ShareDialog::Update() {
  // Layout stores the size it worked with, so this runs once per size change and not each frame.
  if (Screen::width() != laidOutW_ || Screen::height() != laidOutH_) Layout();
}

// ------------------------------------------------------------------ actions

void ShareDialog::SetStatus(const std::string& s, bool failed) {
  if (GameObject* go = gameObject()->Find("SharePanel/ShareStatus")) {
    auto* t = go->GetComponent<Text>();
    t->text = s;
    t->color = failed ? kBad : kGood;
  }
}

// Returns a reference to the label's own string, so the next SetStatus changes what the caller
// holds; the static empty string serves when there is no label.
const std::string& ShareDialog::status() const {
  static const std::string none;
  GameObject* go = gameObject() ? gameObject()->Find("SharePanel/ShareStatus") : nullptr;
  return go ? go->GetComponent<Text>()->text : none;
}

void ShareDialog::Save() {
  if (called_ || !hasPicture_) return;
  const std::string dir = Paths::PicturesDir();
  std::string error;
  if (auto copy = CopyFileInto(request_.file, dir, &error)) {
    // Success is kept until the dialog closes: a later action that fails leaves it alone, and a
    // later one that succeeds replaces only target_. Saving and then copying reports "clipboard".
    result_ = ShareResult::Shared;
    target_ = "pictures";
    SetStatus("Saved as " + *copy, false);
  } else {
    std::fprintf(stderr, "fareway: cannot save the picture to %s: %s\n", dir.c_str(), error.c_str());
    SetStatus("Cannot save: " + error, true);
  }
}

void ShareDialog::Mail() {
  if (called_) return;
  std::vector<std::string> argv = {"xdg-email", "--subject", request_.subject, "--body", request_.text};
  if (hasPicture_) {
    argv.push_back("--attach");
    argv.push_back(request_.file);
  }
  std::string error;
  // Success means that the mail program was started, not that a message was sent.
  if (process::Launch(argv, &error)) {
    result_ = ShareResult::Shared;
    target_ = "email";
    SetStatus("The mail program is opening", false);
  } else {
    std::fprintf(stderr, "fareway: cannot start the mail program: %s\n", error.c_str());
    SetStatus("Cannot start the mail program: " + error, true);
  }
}

void ShareDialog::Copy() {
  if (called_) return;
  if (Clipboard::SetText(request_.text)) {
    result_ = ShareResult::Shared;
    target_ = "clipboard";
    SetStatus("The message is on the clipboard", false);
  } else {
    std::fprintf(stderr, "fareway: the clipboard did not take the message\n");
    SetStatus("The clipboard did not take the message", true);
  }
}

void ShareDialog::Folder() {
  if (called_) return;
  // With no file the cache folder is opened; the added "/x" is only there for FolderOf to strip
  // off. Looking at the folder does not count as sharing, so result_ stays as it is.
  const std::string dir = FolderOf(request_.file.empty() ? Paths::TemporaryCacheDir() + "/x" : request_.file);
  // OpenURL reports its own failure.
  if (Application::OpenURL(dir)) SetStatus("Opening " + dir, false);
  else SetStatus("Cannot open " + dir, true);
}

void ShareDialog::Close() {
  if (called_) return;
  // The callback runs while the dialog's objects still exist. When OnDestroy comes later, Finish
  // returns at once.
  Finish();
  Destroy(gameObject());
}

void ShareDialog::Finish() {
  if (called_) return;
  // Set before the callback runs, so a callback that closes the dialog or opens another cannot be
  // called a second time.
  called_ = true;
  ShareCallback cb = std::move(done_);
  done_ = nullptr;
  if (cb) cb(result_, target_);
}

// However the dialog goes (closed, or its scene unloaded), the callback comes once.
void ShareDialog::OnDestroy() { Finish(); }

void ShareDialog::WriteState(StateWriter& state) const {
  StateScope s(state, "shareDialog");
  state.Set("file", request_.file);
  state.Set("status", status());
  state.SetStrings("disabled", disabled_);
}

// ------------------------------------------------------------------ the sheet

void DesktopShareSheet::Open(const ShareRequest& request, ShareCallback done) {
  // The old dialog's callback runs here, before the new dialog is built. If it was already closed,
  // Close does nothing.
  if (ShareDialog* old = dialog_.get()) old->Close();
  // done is copied, not moved, because it is still needed below when Create returns null.
  ShareDialog* d = ShareDialog::Create(request, done);
  if (!d) {
    std::fprintf(stderr, "fareway: no scene to show the share dialog in; the share ends\n");
    if (done) done(ShareResult::Undetermined, "");
    return;
  }
  dialog_ = d;
}

}  // namespace fw
