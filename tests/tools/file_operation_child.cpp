// Runs one copy or move of the file operations and exits with 0 on success, 1 on failure:
// the process that the kill test ends with SIGKILL at a random moment.
//   file_operation_child copy|move SOURCE DESTINATION
#include <cstdio>
#include <cstring>

#include "platform/FileOperations.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s copy|move SOURCE DESTINATION\n", argv[0]);
    return 2;
  }
  const bool move = std::strcmp(argv[1], "move") == 0;
  const tunesorter::FileOperationResult result = move
                                                     ? tunesorter::MoveFileNoReplace(argv[2], argv[3])
                                                     : tunesorter::CopyFileNoReplace(argv[2], argv[3]);
  if (!result.fOk) std::fprintf(stderr, "%s\n", result.ErrorText().c_str());
  return result.fOk ? 0 : 1;
}
