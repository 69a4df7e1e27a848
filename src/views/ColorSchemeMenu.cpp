/*
 * Builds the scheme menu as plain data and applies a chosen scheme. Build scans the faces folder
 * for scheme files and derives each scheme's name from its file name with SchemeName. It loads
 * each icon with LoadMenuIcon and adds it to the menu image list, recording the returned index in
 * the item. Choose stores the chosen name before applying it to the active window.
 */
#include "views/ColorSchemeMenu.h"

#include <algorithm>
#include <cctype>

#include "collection/PlayList.h"
#include "views/ColorScheme.h"
#include "views/SchemeFile.h"

namespace tunesorter {

int TMenuImageList::Add(const ui::Picture& APicture) {
  // A picture with no area gets no slot, so no index ever points to it.
  if (APicture.Width() == 0 || APicture.Height() == 0) return -1;
  fPictures.push_back(APicture);
  return Count() - 1;
}

ui::Picture TMenuImageList::Picture(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return {};
  return fPictures[static_cast<std::size_t>(AIndex)];
}

std::optional<ui::Picture> TColorSchemeMenu::LoadMenuIcon(const std::string& AScheme,
                                                          const std::string& AImage) {
  const std::u16string entry = SchemeEntryName(TColorScheme::kMainWindowName, AImage);
  SchemeFileReader file;
  // Only the icon's entry is asked for, and nullopt comes back when the file will not open or
  // lacks that entry.
  if (!file.Open(TColorScheme::SchemeFileName(AScheme), {entry}) || !file.Contains(entry))
    return std::nullopt;
  ui::Picture icon;
  file.Load(entry, [&](std::string_view AData) {
    icon = ui::Picture::Decode(AData.data(), AData.size());
    // A failed decode still returns a value: an empty picture, which Build reports separately from
    // a missing entry.
    return !icon.IsEmpty();
  });
  return icon;
}

std::string TColorSchemeMenu::SchemeName(const std::string& AFileName) {
  std::string name = AFileName;
  auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  // at is not advanced after an erase, so back-to-back endings are removed too: "Dark.MRF" gives
  // "Dark", and "a.mrf.mrf" gives "a".
  for (std::size_t at = 0; at + 4 <= name.size();) {
    std::string part = name.substr(at, 4);
    std::transform(part.begin(), part.end(), part.begin(), lower);
    if (part == ".mrf")
      name.erase(at, 4);
    else
      ++at;
  }
  return name;
}

std::vector<TSchemeMenuItem> TColorSchemeMenu::Build(
    TMenuImageList& AImages, const std::function<void(const std::string&)>& AShowMessage) {
  std::vector<TSchemeMenuItem> items;
  std::string folder = TColorScheme::FacesFolder();
  // The trailing '/' that FacesFolder adds is removed before the scan.
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  TarFileName files;
  ScanFolder(folder, "mrf", files);
  for (const std::string& path : files) {
    const std::size_t slash = path.find_last_of('/');
    const std::string name = SchemeName(slash == std::string::npos ? path : path.substr(slash + 1));
    // The icon, like the scheme's data, comes from the top folder under the scheme's name.
    const std::optional<ui::Picture> icon = LoadMenuIcon(name);
    if (!icon) {
      if (AShowMessage) AShowMessage(kCannotCreateIcon);
      // break ends the whole build, not just this item; the items already made stay in the result.
      break;
    }
    if (icon->IsEmpty()) {
      if (AShowMessage)
        AShowMessage(std::string("Menu icon \"") + TColorScheme::kMainWindowName + "\\" +
                     kIconEntry + "\" is empty");
      break;
    }
    items.push_back({name, path, AImages.Add(*icon)});
  }
  return items;
}

void TColorSchemeMenu::Choose(const TSchemeMenuItem& AItem, ui::Form& AActiveWindow,
                              const std::function<void(const std::string&)>& AStore) {
  // The name is stored before Apply, so it is kept even when the scheme file cannot be opened.
  if (AStore) AStore(AItem.Text);
  TColorScheme::Apply(AActiveWindow, AItem.Text);
}

}  // namespace tunesorter
