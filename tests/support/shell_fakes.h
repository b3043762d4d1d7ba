#pragma once

#include "app/main_frame_port.h"
#include "app/main_frame_state.h"
#include "app/my_tavrix_doc.h"
#include "app/photo_window_port.h"
#include "app/tool_dialog.h"
#include "engine/target_centre.h"
#include "platform/file_dialog_port.h"
#include "store/data.h"
#include "support/recording_message_port.h"
#include "support/recording_question_port.h"
#include "support/recording_settings_port.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace tavrix::support {

// A photo window without a toolkit: records its title, repaints and status texts; "decodes" any
// path that does not end in ".bad" as an image of the size given, whose luminance is
// `luminance` (none while empty).
class FakePhotoWindow final : public PhotoWindowPort {
 public:
  void ShowTitle(const std::string& text) override { title = text; }
  void Repaint() override { ++repaints; }
  bool DecodeImage(const std::string& path, int* width, int* height) override {
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".bad") == 0) {
      return false;
    }
    *width = imageWidth;
    *height = imageHeight;
    return true;
  }

  bool Luminance(LuminanceView* view) override {
    if (luminance.bytes.empty()) {
      return false;
    }
    *view = luminance.View();
    return true;
  }
  void ShowStatusText(const std::string& text) override { statusTexts.push_back(text); }

  std::string title;
  int repaints = 0;
  int imageWidth = 3000;
  int imageHeight = 2000;
  LuminanceImage luminance;
  std::vector<std::string> statusTexts;
};

// File dialogs that answer from a queue of paths; an empty entry is a cancel. Records the
// options of every dialog shown.
class ScriptedFileDialogPort final : public FileDialogPort {
 public:
  bool AskOpenFileName(const FileDialogOptions& options, std::string* path) override {
    return Answer(options, path);
  }
  bool AskSaveFileName(const FileDialogOptions& options, std::string* path) override {
    return Answer(options, path);
  }
  // One answer holds the chosen files, separated by "\n".
  bool AskOpenFileNames(const FileDialogOptions& options,
                        std::vector<std::string>* paths) override {
    std::string answer;
    if (!Answer(options, &answer)) {
      return false;
    }
    paths->clear();
    size_t start = 0;
    while (start <= answer.size()) {
      const size_t end = std::min(answer.find('\n', start), answer.size());
      paths->push_back(answer.substr(start, end - start));
      start = end + 1;
    }
    return true;
  }

  std::deque<std::string> answers;
  std::vector<FileDialogOptions> shown;

 private:
  bool Answer(const FileDialogOptions& options, std::string* path) {
    shown.push_back(options);
    if (answers.empty() || answers.front().empty()) {
      if (!answers.empty()) {
        answers.pop_front();
      }
      return false;
    }
    *path = answers.front();
    answers.pop_front();
    return true;
  }
};

// The main frame's window side without a toolkit: photo windows are fake ones, shown windows
// become active at once, and closing one asks about unsaved work and, unless cancelled, runs
// the frame state's close rules.
class FakeMainFrame final : public MainFramePort {
 public:
  CMyTavrixDoc* CreatePhotoWindow() override {
    auto window = std::make_unique<Window>();
    window->port.imageWidth = imageWidth;
    window->port.imageHeight = imageHeight;
    window->document = std::make_unique<CMyTavrixDoc>(state);
    window->document->AttachWindow(&window->port);
    windows.push_back(std::move(window));
    return windows.back()->document.get();
  }
  void ShowPhotoWindow(CMyTavrixDoc* document) override {
    state->OnPhotoWindowShown(document);
    state->OnPhotoWindowActivated(document);
  }
  void DiscardPhotoWindow(CMyTavrixDoc* document) override {
    ++discarded;
    Erase(document);
  }
  void ClosePhotoWindow(CMyTavrixDoc* document) override {
    if (!state->QueryClosePhotoWindow(document)) {
      return;
    }
    state->OnPhotoWindowDestroyed(document);
    Erase(document);
    if (!windows.empty()) {
      state->OnPhotoWindowActivated(windows.back()->document.get());
    }
  }
  void AddRecentFile(const std::string& path) override { recentFiles.push_back(path); }
  void UpdateCommandStates() override { ++commandUpdates; }
  void ShowStatusText(const std::string& text) override { statusTexts.push_back(text); }

  FakePhotoWindow* WindowOf(const CMyTavrixDoc* document) {
    for (auto& window : windows) {
      if (window->document.get() == document) {
        return &window->port;
      }
    }
    return nullptr;
  }

  struct Window {
    FakePhotoWindow port;
    std::unique_ptr<CMyTavrixDoc> document;
  };

  CMainFrameState* state = nullptr;
  int imageWidth = 3000;  // the size every new window's image decodes to
  int imageHeight = 2000;
  std::vector<std::unique_ptr<Window>> windows;
  std::vector<std::string> recentFiles;
  int discarded = 0;
  int commandUpdates = 0;
  std::vector<std::string> statusTexts;

 private:
  void Erase(CMyTavrixDoc* document) {
    windows.erase(std::remove_if(windows.begin(),
                                 windows.end(),
                                 [document](const std::unique_ptr<Window>& window) {
                                   return window->document.get() == document;
                                 }),
                  windows.end());
  }
};

// A tool dialog that records every hook call as "<name>:<hook>[:args]" into a shared log.
class RecordingToolDialog final : public ToolDialog {
 public:
  RecordingToolDialog(std::string dialogName, std::vector<std::string>* sharedLog)
      : name(std::move(dialogName)), log(sharedLog) {}

  bool IsWindowOpen() const override { return open; }
  void OpenWindow() override {
    open = true;
    log->push_back(name + ":open");
  }
  void CloseWindow() override {
    open = false;
    log->push_back(name + ":close");
  }
  void ActivateWindow() override { log->push_back(name + ":activate"); }
  void OnOpened(const std::string& photoName) override {
    log->push_back(name + ":opened:" + photoName);
  }
  void OnPick(const std::string& photoName, int x, int y) override {
    log->push_back(name + ":pick:" + photoName + ":" + std::to_string(x) + "," + std::to_string(y));
  }
  void Refresh() override { log->push_back(name + ":refresh"); }
  void OnRecordedPointsReplaced(const std::string& photoName, bool cleared) override {
    log->push_back(name + ":replaced:" + photoName + (cleared ? ":cleared" : ""));
  }

  std::string name;
  std::vector<std::string>* log;
  bool open = false;
};

// A main frame state with fake windows, scripted file dialogs, recording message and question
// ports (every question answered 保存しない unless scripted), an in-memory registry and the six
// tool dialogs registered as recording fakes (named PONT, AXIS, METRY1, METRY2, METRY3, CCD).
struct ShellFixture {
  ShellFixture() {
    MainFramePorts ports;
    ports.messages = &messages;
    ports.fileDialogs = &files;
    ports.frame = &frame;
    ports.questions = &questions;
    ports.registry = &registry;
    state = std::make_unique<CMainFrameState>(ports);
    frame.state = state.get();
    const char* const names[] = {"PONT", "AXIS", "METRY1", "METRY2", "METRY3", "CCD"};
    for (int kind = 0; kind < kToolDialogCount; ++kind) {
      tools.push_back(std::make_unique<RecordingToolDialog>(names[kind], &toolLog));
      state->RegisterToolDialog(static_cast<ToolDialogKind>(kind), tools.back().get());
    }
  }

  // 新規作成 of the image at `path`; returns the new document or null.
  CMyTavrixDoc* NewImage(const std::string& path) {
    const size_t before = frame.windows.size();
    files.answers.push_back(path);
    state->OnCommand(kCmdFileNew);
    return frame.windows.size() > before ? frame.windows.back()->document.get() : nullptr;
  }

  // A photo window of image `title`, registered in the store as a 3000 x 2000 photo, as the
  // camera specification command leaves it.
  CMyTavrixDoc* RegisteredPhoto(const std::string& title) {
    CMyTavrixDoc* document = NewImage("/photos/" + title);
    PhotoEntry values;
    values.cf = 6.5;
    values.cw = 7.066;
    values.ch = 5.3;
    values.cx0 = 3.533;
    values.cy0 = 2.65;
    values.imageWidth = 3000;
    values.imageHeight = 2000;
    values.Y0 = -15.0;
    values.Z0 = 1.5;
    values.omega = -90.0;
    state->store()->AddPhoto(title, values);
    state->store()->ResetPhotoData(title);
    document->registered = 1;
    state->store()->allRegistered = 1;
    state->switches.mayOpenPhoto = true;
    return document;
  }

  void OpenTool(ToolDialogKind kind) { tools[static_cast<size_t>(kind)]->open = true; }

  RecordingMessagePort messages;
  RecordingQuestionPort questions;
  ScriptedFileDialogPort files;
  FakeMainFrame frame;
  RecordingSettingsPort registry;
  std::unique_ptr<CMainFrameState> state;
  std::vector<std::string> toolLog;
  std::vector<std::unique_ptr<RecordingToolDialog>> tools;
};

}  // namespace tavrix::support
