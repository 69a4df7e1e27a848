#include "views/Guide.h"

#include <memory>

#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/Picture.h"

namespace tunesorter {

namespace {

// Shows pages of a guide book read from an index folder. The window has a page area on the left
// (title, a picture viewport with zoom buttons or a text memo, and previous/next buttons) and an
// index of section panels on the right. One TGuideBook is shared by all guide windows. Choosing a
// section opens it in the book and loads its first page. The page buttons, the mouse wheel and the
// right-click page menu each load the wanted page first, and move the book's position only when
// that load succeeds. OpenGuide shows the window, or closes it when the folder has no sections.
constexpr float kIndexWidth = 250;
constexpr float kTitleHeight = 44;
constexpr float kZoomHeight = 36;
constexpr float kNavigationHeight = 40;
constexpr float kEntryHeight = 50;
constexpr ui::Color kEntryColor = 0xFFFFFFFF;
constexpr ui::Color kChosenEntryColor = 0xFFD6E4F5;
constexpr ui::Color kLineColor = 0xFFC8C8C8;

// The picture area: a plain panel that clips the picture when it is zoomed or moved.
class TViewport final : public ui::Rectangle {
 public:
  bool ClipsChildren() const override { return true; }
};

// The book shared by every guide window of the program run.
std::unique_ptr<TGuideBook> gBook;

ui::Button& AddButton(ui::Control& AParent, const char* AName, const char* AText, float AX,
                      float AY, float AWidth) {
  auto& button = AParent.Add<ui::Button>();
  button.SetName(AName);
  button.SetText(AText);
  button.SetBounds(AX, AY, AWidth, 28);
  return button;
}

}  // namespace

std::string GuideFolder() {
  return ProgramFolder() + "Index";
}

TfrmGuide::TfrmGuide(const std::string& AIndexFolder) {
  // The book survives between windows and is replaced only when a window asks for a different
  // index folder.
  if (!gBook || gBook->IndexFolder() != AIndexFolder)
    gBook = std::make_unique<TGuideBook>(AIndexFolder);
  SetName("frmGuide");
  SetCaption("Guide");
  SetBorderStyle(ui::BorderStyle::Sizeable);
  SetTransparency(false);
  SetBackgroundColor(0xFFF4F4F4);
  SetClientSize(kClientWidth, kClientHeight);
  SetMinimumClientSize(kMinWidth, kMinHeight);
  SetFormPosition(ui::FormPosition::ScreenCenter);
  // Closing frees the window, so its destructor runs and calls the stored destroy callback.
  OnClose = [](ui::Form&, ui::CloseAction& AAction) { AAction = ui::CloseAction::Free; };
  BuildLayout();

  const std::vector<std::string> sections = ListGuideSections(AIndexFolder);
  // With no sections fLoaded stays false, and OpenGuide reports the failure and closes the window.
  if (sections.empty()) return;
  fLoaded = true;
  fImage->SetAutoCapture(true);
  BuildIndex(sections);
  // This acts as a left click on the first index entry, which loads page 0 of the first section.
  SectionMouseDown(0, ui::MouseButton::Left, {});
  fPrev->SetVisible(false);
}

TfrmGuide::~TfrmGuide() {
  if (FOnDestroyProc) FOnDestroyProc();
}

TGuideBook& TfrmGuide::Book() {
  return *gBook;
}

void TfrmGuide::BuildLayout() {
  const float pageWidth = kClientWidth - kIndexWidth;
  const float areaHeight = kClientHeight - kTitleHeight - kZoomHeight - kNavigationHeight;
  const ui::Anchors all{true, true, true, true};
  const ui::Anchors bottom{true, false, true, true};

  auto& page = Add<ui::Layout>();
  page.SetName("loPage");
  page.SetBounds(0, 0, pageWidth, kClientHeight);
  page.SetAnchors(all);
  page.OnMouseWheel = [this](ui::Control&, ui::ShiftState, int ADelta, bool& AHandled) {
    MouseWheel(ADelta);
    AHandled = true;
  };

  auto& title = page.Add<ui::Layout>();
  title.SetName("loTitle");
  title.SetBounds(0, 0, pageWidth, kTitleHeight);
  title.SetAnchors({true, true, true, false});
  fTitle = &title.Add<ui::Label>();
  fTitle->SetName("lblTitle");
  fTitle->SetFontSize(20);
  fTitle->SetBounds(12, 0, pageWidth - 24, kTitleHeight);
  fTitle->SetAnchors({true, true, true, false});

  fImageArea = &page.Add<ui::Layout>();
  fImageArea->SetName("loImage");
  fImageArea->SetBounds(0, kTitleHeight, pageWidth, areaHeight);
  fImageArea->SetAnchors(all);
  fViewport = &fImageArea->Add<TViewport>();
  fViewport->SetName("pnlViewport");
  fViewport->SetFillColor(0xFFFFFFFF);
  fViewport->SetStroke(kLineColor, 1);
  fViewport->SetAlign(ui::Align::Client);
  fImage = &fViewport->Add<ui::Image>();
  fImage->SetName("imDisplay");
  fImage->SetAlign(ui::Align::Client);
  fImage->OnMouseDown = [this](ui::Control&, ui::MouseButton, ui::ShiftState, float AX, float AY) {
    fDragStart = {AX, AY};
    fDragging = true;
  };
  fImage->OnMouseMove = [this](ui::Control&, ui::ShiftState, float AX, float AY) {
    if (!fDragging) return;
    const ui::PointF position = fImage->Position();
    // The image moves by the rounded distance from the press point. For example, a press at x 10
    // and a move to 13.6 shift it 4 pixels right.
    fImage->SetPosition({position.X + static_cast<float>(ui::Nearest(AX - fDragStart.X)),
                         position.Y + static_cast<float>(ui::Nearest(AY - fDragStart.Y))});
  };
  fImage->OnMouseUp = [this](ui::Control&, ui::MouseButton, ui::ShiftState, float, float) {
    fDragging = false;
  };

  fTextArea = &page.Add<ui::Layout>();
  fTextArea->SetName("loText");
  // The text area also covers the zoom bar's height, because the zoom bar is hidden while a text
  // page is shown.
  fTextArea->SetBounds(0, kTitleHeight, pageWidth, areaHeight + kZoomHeight);
  fTextArea->SetAnchors(all);
  fTextArea->SetVisible(false);
  fMemo = &fTextArea->Add<ui::Memo>();
  fMemo->SetName("mmDisplay");
  fMemo->SetFontSize(12);
  fMemo->SetWordWrap(true);
  fMemo->SetTextAlign(ui::TextAlign::Leading, ui::TextAlign::Leading);
  fMemo->SetBounds(12, 8, pageWidth - 24, areaHeight + kZoomHeight - 16);
  fMemo->SetAnchors(all);

  fZoomBar = &page.Add<ui::Layout>();
  fZoomBar->SetName("loZoom");
  fZoomBar->SetBounds(0, kTitleHeight + areaHeight, pageWidth, kZoomHeight);
  fZoomBar->SetAnchors(bottom);
  auto& zoomButtons = fZoomBar->Add<ui::Layout>();
  // The three buttons occupy 0–90, 98–158 and 166–256, so the 256-wide group fits them exactly and
  // is centred in the bar.
  zoomButtons.SetBounds(0, 0, 256, kZoomHeight);
  zoomButtons.SetAlign(ui::Align::Center);
  AddButton(zoomButtons, "bnZoomOut", "Zoom out", 0, 4, 90).OnClick = [this](ui::Control&) {
    ZoomOut();
  };
  AddButton(zoomButtons, "bnOneToOne", "1:1", 98, 4, 60).OnClick = [this](ui::Control&) {
    ZoomOneToOne();
  };
  AddButton(zoomButtons, "bnZoomIn", "Zoom in", 166, 4, 90).OnClick = [this](ui::Control&) {
    ZoomIn();
  };

  auto& navigation = page.Add<ui::Layout>();
  navigation.SetName("loNavigation");
  navigation.SetBounds(0, kClientHeight - kNavigationHeight, pageWidth, kNavigationHeight);
  navigation.SetAnchors(bottom);
  fPrev = &AddButton(navigation, "bnPrevPage", "<<", 8, 6, 80);
  fPrev->OnClick = [this](ui::Control&) { bnPrevPageClick(); };
  // At pageWidth − 88 with width 80, the next button keeps the same 8-pixel margin on the right as
  // the previous button has on the left.
  fNext = &AddButton(navigation, "bnNextPage", ">>", pageWidth - 88, 6, 80);
  fNext->SetAnchors({false, true, true, false});
  fNext->OnClick = [this](ui::Control&) { bnNextPageClick(); };

  auto& index = Add<ui::Layout>();
  index.SetName("loIndex");
  index.SetBounds(pageWidth, 0, kIndexWidth, kClientHeight);
  index.SetAnchors({false, true, true, true});
  fIndexBox = &index.Add<ui::ScrollBox>();
  fIndexBox->SetName("sbIndex");
  fIndexBox->SetAlign(ui::Align::Client);
}

void TfrmGuide::BuildIndex(const std::vector<std::string>& ASections) {
  fSections = ASections;
  for (std::size_t i = 0; i < ASections.size(); ++i) {
    const int entry = static_cast<int>(i);
    auto& panel = fIndexBox->Add<ui::Rectangle>();
    // SectionEntry finds panels by this name, and MarkSection relies on the numbers running from 0
    // without gaps.
    panel.SetName("Section_" + std::to_string(entry));
    // Entries are stacked 50 pixels apart, so entry 3 starts at y 150.
    panel.SetBounds(1, kEntryHeight * static_cast<float>(entry), fIndexBox->Width() - 1,
                    kEntryHeight);
    panel.SetAnchors({true, true, true, false});
    panel.SetFillColor(kEntryColor);
    panel.SetStroke(kLineColor, 1);
    panel.SetOpacity(1);
    auto& label = panel.Add<ui::Label>();
    label.SetText(ASections[i]);
    label.SetFontSize(11);
    label.SetBounds(10, 10, panel.Width() - 20, kEntryHeight - 20);
    label.SetHitTest(false);
    panel.OnMouseDown = [this, entry](ui::Control& ASender, ui::MouseButton AButton,
                                      ui::ShiftState, float AX, float AY) {
      SectionMouseDown(entry, AButton, ASender.LocalToScreen({AX, AY}));
    };
  }
}

ui::Rectangle* TfrmGuide::SectionEntry(int AEntry) const {
  return static_cast<ui::Rectangle*>(fIndexBox->FindChild("Section_" + std::to_string(AEntry)));
}

void TfrmGuide::MarkSection(int AEntry) {
  // The loop stops at the first number that has no panel.
  for (int i = 0; ui::Rectangle* entry = SectionEntry(i); ++i)
    entry->SetFillColor(i == AEntry ? kChosenEntryColor : kEntryColor);
}

void TfrmGuide::SectionMouseDown(int AEntry, ui::MouseButton AButton, ui::PointF AScreenPoint) {
  // Nothing changes if no panel has this number or the book cannot open the section.
  ui::Rectangle* entry = SectionEntry(AEntry);
  if (entry == nullptr || !Book().OpenSection(fSections[static_cast<std::size_t>(AEntry)])) return;
  MarkSection(AEntry);
  // A right click fills the popup menu with one item per page title, tagged with the page index;
  // picking an item goes through IndexMenuClick.
  if (AButton == ui::MouseButton::Right) {
    fIndexMenu.ClearItems();
    const auto& titles = Book().Titles();
    for (std::size_t i = 0; i < titles.size(); ++i) {
      ui::MenuItem& item = fIndexMenu.AddItem("pmiPage" + std::to_string(i), titles[i],
                                              [this](ui::MenuItem& AItem) {
                                                IndexMenuClick(AItem.Tag());
                                              });
      item.SetTag(static_cast<int>(i));
    }
    fIndexMenu.Popup(AScreenPoint.X, AScreenPoint.Y);
    return;
  }
  LoadPage(0);
  // The next button appears only when the section has a page 1.
  fNext->SetVisible(Book().PageExists(1));
  fPrev->SetVisible(false);
}

void TfrmGuide::IndexMenuClick(int APage) {
  // The book moves to the page only when it loaded, so the book's position always matches the
  // shown page.
  if (LoadPage(APage)) Book().GoTo(APage);
  ShowPageButtons();
}

void TfrmGuide::bnNextPageClick() {
  // From page 2 this tries page 3; if page 3 is missing, neither the display nor the book changes.
  if (LoadPage(Book().btSectionIndex() + 1)) Book().Next();
  ShowPageButtons();
}

void TfrmGuide::bnPrevPageClick() {
  const int page = Book().btSectionIndex();
  if (page == 0) return;
  if (LoadPage(page - 1)) Book().Previous();
  ShowPageButtons();
}

void TfrmGuide::ShowPageButtons() {
  fNext->SetVisible(Book().NextVisible());
  fPrev->SetVisible(Book().PreviousVisible());
}

void TfrmGuide::MouseWheel(int AWheelDelta) {
  // Wheel down (negative delta) turns forward and wheel up turns back; a zero delta does nothing.
  if (AWheelDelta < 0)
    bnNextPageClick();
  else if (AWheelDelta > 0)
    bnPrevPageClick();
}

bool TfrmGuide::LoadPage(int APage) {
  const std::optional<TGuidePage> page = Book().LoadPage(APage);
  // A missing page leaves the display as it was.
  if (!page) return false;
  if (page->bPicture) {
    std::string bytes;
    ReadWholeFile(page->sPictureFile, bytes);
    fImage->SetPicture(ui::Picture::Decode(bytes.data(), bytes.size()));
    // Each new picture starts client-aligned, which undoes any earlier zoom or drag.
    ZoomOneToOne();
    fImageArea->SetVisible(true);
    fZoomBar->SetVisible(true);
    fTextArea->SetVisible(false);
  } else {
    fMemo->SetText(page->sText);
    fImageArea->SetVisible(false);
    fZoomBar->SetVisible(false);
    fTextArea->SetVisible(true);
  }
  fTitle->SetText(page->sTitle);
  return true;
}

void TfrmGuide::ZoomIn() {
  // The first zoom after a client-aligned state takes the current size as its base and switches to
  // free placement.
  if (fImage->GetAlign() == ui::Align::Client) {
    fZoomSize = fImage->Size();
    fImage->SetAlign(ui::Align::None);
  }
  fZoomSize = {fZoomSize.Width + kZoomStep, fZoomSize.Height + kZoomStep};
  // The image shifts by half the step up and left so that its centre stays in place.
  fImage->SetBounds(fImage->X() - kZoomStep / 2, fImage->Y() - kZoomStep / 2, fZoomSize.Width,
                    fZoomSize.Height);
}

void TfrmGuide::ZoomOut() {
  if (fImage->GetAlign() == ui::Align::Client) {
    fZoomSize = fImage->Size();
    fImage->SetAlign(ui::Align::None);
  }
  fZoomSize = {fZoomSize.Width - kZoomStep, fZoomSize.Height - kZoomStep};
  fImage->SetBounds(fImage->X() + kZoomStep / 2, fImage->Y() + kZoomStep / 2, fZoomSize.Width,
                    fZoomSize.Height);
}

void TfrmGuide::ZoomOneToOne() {
  // Client alignment refits the image to the viewport, and the next zoom reads its size afresh.
  fImage->SetAlign(ui::Align::Client);
}

TfrmGuide* OpenGuide(std::function<void()> AOnDestroy, const std::string& AIndexFolder) {
  auto* guide = ui::Form::New<TfrmGuide>(AIndexFolder);
  guide->FOnDestroyProc = std::move(AOnDestroy);
  if (!guide->Loaded()) {
    ShowMessage("Index not loaded");
    // The destroy callback is already stored, so the close, whose action frees the window, still
    // calls it.
    guide->Close();
    return nullptr;
  }
  guide->Show();
  return guide;
}

}  // namespace tunesorter
