#pragma once
// The guide's book on disk and the reader's place in it.
//
// The book is the folder "Index" beside the program: every folder below it is a section
// (shown by its path relative to "Index", subfolders before their parent, each folder's
// entries in natural order). A section holds "Index.lst", its page titles one per line, and
// its pages "<base>-<i>.png" (a picture) or "<base>-<i>.txt" (a text, used when there is no
// picture), i from 0 to 255 in decimal. The base is the part of the section folder's name
// after its first ".", blanks trimmed, or the whole name without a ".".
//
// TGuideBook keeps the current section, page and title list (shared by every guide window of
// the program run) and the navigation rules; it touches only files, no window. Main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tunesorter {

// The base name of a section's pages, from the section folder's name (its last part).
std::string GuidePageBaseName(const std::string& ASectionFolder);

// The sections below AIndexFolder, relative to it; empty when there is none.
std::vector<std::string> ListGuideSections(const std::string& AIndexFolder);

// A page to show: a picture file or a text.
struct TGuidePage {
  bool bPicture = false;
  std::string sPictureFile;  // when bPicture
  std::string sText;         // otherwise
  std::string sTitle;
};

class TGuideBook {
 public:
  // AIndexFolder: the book's folder ("Index" beside the program), without a trailing "/".
  explicit TGuideBook(std::string AIndexFolder);

  const std::string& IndexFolder() const { return fIndexFolder; }
  // "Index/" + section + "/" + base: the path of the current section's pages without "-i".
  const std::string& sSectionName() const { return fSectionName; }
  uint8_t btSectionIndex() const { return fPage; }
  const std::vector<std::string>& Titles() const { return fTitles; }

  // Opens section ASection (relative to the book's folder) at page 0 and reads its titles.
  // False, and nothing changes, when the section has no "Index.lst".
  bool OpenSection(const std::string& ASection);
  // Whether page APage of the current section exists (as a picture or a text).
  bool PageExists(int APage) const;
  // The current section's page APage; none when it does not exist.
  std::optional<TGuidePage> LoadPage(int APage) const;
  // Makes APage the current page when it exists; false (nothing changes) otherwise.
  bool GoTo(int APage);
  // ">>": the next page becomes current when it exists.
  bool Next();
  // "<<": the previous page becomes current when there is one and it exists.
  bool Previous();
  // Whether ">>" and "<<" show at the current page.
  bool NextVisible() const;
  bool PreviousVisible() const;

 private:
  std::string PagePath(int APage, const char* AExtension) const;

  std::string fIndexFolder;
  std::string fSectionName;
  uint8_t fPage = 0;
  std::vector<std::string> fTitles;
};

}  // namespace tunesorter
