#pragma once
// The scheme menu of the main window ("Choose color scheme"): one item per scheme file in
// "Accessories/Faces" (and its subfolders), each with the scheme's menu icon, and choosing a
// scheme from it.
//
// The entries are built here as plain data; the window turns them into its menu items.
// Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/Picture.h"

namespace tunesorter {

// The pictures of the main window's menus, by index.
class TMenuImageList {
 public:
  // Adds a copy of APicture and returns its index; -1 (and nothing added) when its width or
  // height is 0.
  int Add(const ui::Picture& APicture);
  int Count() const { return static_cast<int>(fPictures.size()); }
  // The picture at AIndex; an empty picture for an index out of range.
  ui::Picture Picture(int AIndex) const;
  void Clear() { fPictures.clear(); }

 private:
  std::vector<ui::Picture> fPictures;
};

// One item of the scheme menu.
struct TSchemeMenuItem {
  std::string Text;       // the scheme's name
  std::string TagString;  // the full path of the scheme file
  int ImageIndex = -1;    // the menu icon in the image list
};

class TColorSchemeMenu {
 public:
  static constexpr const char* kIconEntry = "MenuIcon.png";
  static constexpr const char* kCannotCreateIcon = "Can not create menu icon";

  // The picture of entry AImage of the main window ("frmMain\" + AImage) from the scheme
  // file of AScheme: nothing when the file is missing, cannot be read or holds no entry of
  // that name; an empty picture when the entry exists but holds no usable image.
  static std::optional<ui::Picture> LoadMenuIcon(const std::string& AScheme,
                                                 const std::string& AImage = kIconEntry);

  // The scheme name of a scheme file name: every ".mrf" (in any letter case) removed.
  static std::string SchemeName(const std::string& AFileName);

  // Lists the scheme files and makes an item for each, in listing order, adding its icon to
  // AImages. Stops at the first scheme whose icon cannot be made ("Can not create menu
  // icon") or is empty ("Menu icon "frmMain\MenuIcon.png" is empty"), shown through
  // AShowMessage; the items made so far are kept.
  static std::vector<TSchemeMenuItem> Build(
      TMenuImageList& AImages, const std::function<void(const std::string&)>& AShowMessage);

  // Choosing an item: the scheme's name becomes the scheme in force (through AStore, which
  // sets AppState.sColorScheme) and is applied to AActiveWindow.
  static void Choose(const TSchemeMenuItem& AItem, ui::Form& AActiveWindow,
                     const std::function<void(const std::string&)>& AStore);
};

}  // namespace tunesorter
