#include "platform/Process.h"

#include <sys/stat.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tunesorter {

bool StartProgramDetached(const std::string& AProgram) {
  if (AProgram.empty()) return false;
  struct stat st {};
  if (stat(AProgram.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Execute where read is granted: u+x always, g+x and o+x for those who may read it.
  const mode_t read = st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
  const mode_t mode = st.st_mode | S_IXUSR | (read >> 2);
  if (mode != st.st_mode && chmod(AProgram.c_str(), mode & 07777) != 0) return false;
  return QProcess::startDetached(QString::fromStdString(AProgram), QStringList());
}

}  // namespace tunesorter
