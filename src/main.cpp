// Program entry: hands over to the application shell.
#include <QApplication>
#include <QWidget>

#include "platform/QtDispatch.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tunesorter::InstallQtDispatch();
  QWidget window;
  window.setWindowTitle("Tunesorter");
  window.resize(820, 444);
  window.show();
  return app.exec();
}
