// tavrix-cli: the headless companion of Tavrix.
#include "cli/cli.h"

#ifdef TAVRIX_CLI_QT_IMAGES
#include "platform/qt/qt_image_port.h"
#else
#include "cli/header_image_port.h"
#endif

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
#ifdef TAVRIX_CLI_QT_IMAGES
  tavrix::QtImagePort images;
#else
  tavrix::HeaderImagePort images;
#endif
  const std::vector<std::string> args(argv + 1, argv + argc);
  return tavrix::RunCli(args, &images, std::cout, std::cerr);
}
