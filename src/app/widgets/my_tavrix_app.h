#pragma once

#include <QApplication>

#include <memory>

namespace tavrix {

class CMainFrame;

// The application object: sets the registry root, creates the main frame and shows it. The
// command line is read but never opens a file: the program always starts without photo windows.
class CMyTavrixApp final : public QApplication {
 public:
  CMyTavrixApp(int& argc, char** argv);
  ~CMyTavrixApp() override;

  // Creates and shows the main window. Returns false when it cannot be created.
  bool InitInstance();

 private:
  std::unique_ptr<CMainFrame> mainFrame_;
};

}  // namespace tavrix
