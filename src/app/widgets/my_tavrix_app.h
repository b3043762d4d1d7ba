#pragma once

#include <QApplication>

#include <memory>

namespace tavrix {

class CMainFrame;

// Installs Qt's Japanese translations (qtbase_ja from the installed program's share/tavrix/
// translations folder, else from Qt's translations folder) in `application`,
// so that Qt's own file, colour, print and message dialogs speak Japanese like the rest of the
// program. Returns false when they are not installed; Qt's texts then stay English.
bool InstallQtTranslations(QCoreApplication* application);

// The application object: sets the registry root, loads Qt's Japanese translations, creates the
// main frame and shows it. The command line is read but never opens a file: the program always
// starts without photo windows.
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
