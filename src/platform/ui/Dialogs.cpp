/*
 * Asks for a folder with the Qt directory dialog, unless a hook is set, in which case the hook
 * answers instead. The hook lives in one function-local static that both functions share.
 */
#include "platform/ui/Dialogs.h"

#include <QFileDialog>
#include <QString>

namespace tunesorter::ui {

namespace {
ChooseFolderHook& Hook() {
  static ChooseFolderHook hook;
  return hook;
}
}  // namespace

ChooseFolderHook SetChooseFolderHook(ChooseFolderHook AHook) {
  ChooseFolderHook previous = std::move(Hook());
  Hook() = std::move(AHook);
  return previous;
}

std::string ChooseFolder(const std::string& ACaption, const std::string& AStartFolder) {
  if (Hook()) return Hook()(ACaption, AStartFolder);
  const QString folder = QFileDialog::getExistingDirectory(
      nullptr, QString::fromStdString(ACaption), QString::fromStdString(AStartFolder),
      QFileDialog::ShowDirsOnly);
  return folder.toStdString();
}

}  // namespace tunesorter::ui
