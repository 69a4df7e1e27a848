#pragma once
// The guide window: the user manual shipped with the player, read like a small book.
//
// On the right the index of sections (a click opens a section at its first page; a right
// click offers its page titles), on the left the page: its title, a picture with zoom buttons
// (a zoomed picture is dragged with the mouse) or a text, and the page buttons "<<" and ">>".
// The wheel turns pages (towards the user: the next one). The book's folder is "Index" beside
// the program (views/GuideIndex.h).
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Containers.h"
#include "platform/ui/Form.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"
#include "views/GuideIndex.h"

namespace tunesorter {

// The guide's folder: "Index" beside the program (no trailing "/").
std::string GuideFolder();

class TfrmGuide : public ui::Form {
 public:
  static constexpr int kClientWidth = 1011;
  static constexpr int kClientHeight = 633;
  static constexpr int kMinWidth = 640;
  static constexpr int kMinHeight = 480;
  static constexpr float kZoomStep = 100;

  // Builds the window on the book in AIndexFolder and opens its first section. Without any
  // section the window is not loaded (Loaded() false) and should be closed.
  explicit TfrmGuide(const std::string& AIndexFolder = GuideFolder());
  ~TfrmGuide() override;

  bool Loaded() const { return fLoaded; }
  // Runs when the window is destroyed.
  std::function<void()> FOnDestroyProc;
  bool fCanClose = false;

  // What the controls do.
  void SectionMouseDown(int AEntry, ui::MouseButton AButton, ui::PointF AScreenPoint);
  void IndexMenuClick(int APage);
  void bnNextPageClick();
  void bnPrevPageClick();
  void MouseWheel(int AWheelDelta);
  void ZoomIn();
  void ZoomOut();
  void ZoomOneToOne();

  ui::Label& lblTitle() { return *fTitle; }
  ui::Image& imDisplay() { return *fImage; }
  ui::Memo& mmDisplay() { return *fMemo; }
  ui::Layout& loImage() { return *fImageArea; }
  ui::Layout& loText() { return *fTextArea; }
  ui::Layout& loZoom() { return *fZoomBar; }
  ui::Button& bnPrevPage() { return *fPrev; }
  ui::Button& bnNextPage() { return *fNext; }
  ui::ScrollBox& sbIndex() { return *fIndexBox; }
  ui::PopupMenu& pmIndex() { return fIndexMenu; }
  // The index entry AEntry ("Section_" + AEntry), or none.
  ui::Rectangle* SectionEntry(int AEntry) const;
  TGuideBook& Book();

 private:
  void BuildLayout();
  void BuildIndex(const std::vector<std::string>& ASections);
  // Shows page APage of the current section; false (nothing changes) when it does not exist.
  bool LoadPage(int APage);
  void ShowPageButtons();
  void MarkSection(int AEntry);

  bool fLoaded = false;
  ui::Label* fTitle = nullptr;
  ui::Layout* fImageArea = nullptr;
  ui::Rectangle* fViewport = nullptr;
  ui::Image* fImage = nullptr;
  ui::Layout* fZoomBar = nullptr;
  ui::Layout* fTextArea = nullptr;
  ui::Memo* fMemo = nullptr;
  ui::Button* fPrev = nullptr;
  ui::Button* fNext = nullptr;
  ui::ScrollBox* fIndexBox = nullptr;
  ui::PopupMenu fIndexMenu{"pmIndex"};
  // The section of each index entry, relative to the book's folder.
  std::vector<std::string> fSections;
  // The picture's size while zoomed (it may shrink below nothing; the control stays at 0).
  ui::SizeF fZoomSize;
  bool fDragging = false;
  ui::PointF fDragStart;
};

// The "Guide" item: a new guide window on the book in AIndexFolder, shown (not modal).
// AOnDestroy runs when it is destroyed. Without any section it shows "Index not loaded" and
// closes; returns the window, or none then.
TfrmGuide* OpenGuide(std::function<void()> AOnDestroy,
                     const std::string& AIndexFolder = GuideFolder());

}  // namespace tunesorter
