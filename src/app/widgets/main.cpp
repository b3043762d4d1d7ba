// Entry point of the Tavrix desktop program.
#include "app/widgets/my_tavrix_app.h"

int main(int argc, char* argv[]) {
  tavrix::CMyTavrixApp app(argc, argv);
  if (!app.InitInstance()) {
    return 1;
  }
  return app.exec();
}
