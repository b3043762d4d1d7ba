#include "app/widgets/my_tavrix_app.h"

#include "app/shell_texts.h"
#include "app/widgets/main_frame.h"
#include "app/widgets/step_timer.h"

#include <QCommandLineParser>
#include <QIcon>
#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QTranslator>

namespace tavrix {
namespace {

// The application icon: a camera lens drawn at start-up.
QIcon ApplicationIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(40, 60, 110));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(2, 8, 28, 20), 4, 4);
  painter.drawRect(QRectF(10, 5, 12, 4));
  painter.setBrush(QColor(220, 230, 245));
  painter.drawEllipse(QPointF(16, 18), 7, 7);
  painter.setBrush(QColor(40, 60, 110));
  painter.drawEllipse(QPointF(16, 18), 3.5, 3.5);
  return QIcon(pixmap);
}

}  // namespace

bool InstallQtTranslations(QCoreApplication* application) {
  // Owned by the application; the texts are Japanese whatever the user's locale says. The
  // installed program brings its own copy beside its binary (bin/../share/tavrix/translations);
  // run from the build tree it takes Qt's.
  const QString folders[] = {
      QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tavrix/translations"),
      QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
  auto* translator = new QTranslator(application);
  for (const QString& folder : folders) {
    if (translator->load(QStringLiteral("qtbase_ja"), folder)) {
      return QCoreApplication::installTranslator(translator);
    }
  }
  delete translator;
  return false;
}

CMyTavrixApp::CMyTavrixApp(int& argc, char** argv) : QApplication(argc, argv) {
  setOrganizationName(QString::fromUtf8(kRegistryOrganisation));
  setApplicationName(QString::fromUtf8(kApplicationName));
  // The icon installed in the hicolor theme; run from the build tree, the one drawn here.
  setWindowIcon(QIcon::fromTheme(QStringLiteral("tavrix"), ApplicationIcon()));
  InstallQtTranslations(this);
}

CMyTavrixApp::~CMyTavrixApp() = default;

bool CMyTavrixApp::InitInstance() {
  // The arguments are parsed (so standard Qt options keep working) but a named file is not
  // opened.
  QCommandLineParser parser;
  parser.addPositionalArgument(QStringLiteral("file"), QString());
  parser.parse(arguments());

  mainFrame_ = std::make_unique<CMainFrame>();
  StepTimer::InstallIfWanted(this);
  mainFrame_->show();
  return true;
}

}  // namespace tavrix
