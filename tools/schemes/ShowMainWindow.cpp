// Shows the main window's control tree dressed in one scheme, as the program's start-up builds
// it (blocks bound, labels hidden until the scheme colours them, fills cleared, effects
// attached, the scheme applied), for screenshots of the schemes.
//
//   show_main_window <scheme name> [--desktop]
//
// The schemes come from the program folder's Accessories/Faces. With --desktop a quiet
// gradient fills the screen behind the window, standing in for a desktop.
#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <string>

#include "app/AppState.h"
#include "interaction/ControlsCollection.h"
#include "platform/QtDispatch.h"
#include "platform/ui/Form.h"
#include "platform/ui/Shapes.h"
#include "views/ColorScheme.h"
#include "views/MainFormLayout.h"

int main(int argc, char** argv) {
  using namespace tunesorter;
  QApplication app(argc, argv);
  InstallQtDispatch();
  if (argc < 2) {
    std::fprintf(stderr, "usage: show_main_window <scheme name>\n");
    return 2;
  }
  TColorScheme::SetFacesFolder(QApplication::applicationDirPath().toStdString() +
                               "/../bin/Accessories/Faces");
  QWidget desktop(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
  if (argc > 2 && std::string(argv[2]) == "--desktop") {
    const QRect screen = QApplication::primaryScreen()->geometry();
    QPixmap ground(screen.size());
    QPainter painter(&ground);
    QLinearGradient gradient(0, 0, screen.width(), screen.height());
    gradient.setColorAt(0, QColor(0x86, 0x97, 0xAD));
    gradient.setColorAt(1, QColor(0x33, 0x3D, 0x4C));
    painter.fillRect(ground.rect(), gradient);
    painter.end();
    desktop.setGeometry(screen);
    QPalette palette;
    palette.setBrush(QPalette::Window, ground);
    desktop.setPalette(palette);
    desktop.setAutoFillBackground(true);
    desktop.show();
  }
  ui::Form main;
  MainFormLayout::Build(main);
  TControlsCollection::Init();
  TControlsCollection::Bind(&main);
  TColorScheme::SetLabelColor(main, 0x0096009B);
  main.ForEach([](ui::Control& AControl) {
    if (auto* shape = dynamic_cast<ui::Shape*>(&AControl);
        shape && AControl.Name() != "ccRemoteControlConnection")
      shape->SetFillColor(0);
  });
  TControlsCollection::AttachEffects(&main);
  main.Show();
  // Hidden until a remote-control client connects.
  if (ui::Control* remote = main.FindDeep("ccRemoteControlConnection")) remote->SetVisible(false);
  AppState.sgVolume = 1.0f;  // as the settings give it: the sound picture, not the mute one
  TColorScheme::Apply(main, argv[1]);
  main.OnClose = [&](ui::Form&, ui::CloseAction&) { app.quit(); };
  return app.exec();
}
