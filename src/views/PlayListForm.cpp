/*
 * The play-list window. Its constructor builds the layout, connects each new row's mouse handlers,
 * then binds blocks, applies the scheme and fills the first rows. fCloseKind is set by how the
 * window is closed and is read in the destructor. There it decides whether the main window is
 * shown again, closed, or left alone. ConnectPlayListWindow installs hooks that create and close
 * the window through frmPlayList. It also forwards folder refreshes, deleted compositions and row
 * selection to that window while it exists. Rows are built for the whole list, but only those near
 * the viewport are filled.
 */
#include "views/PlayListForm.h"

#include "app/AppState.h"
#include "collection/DeleteCompositionFromPlaylistThread.h"
#include "collection/OpenFolder.h"
#include "framework/ThreadFactory.h"
#include "interaction/ControlsCollection.h"
#include "interaction/EventProcedures.h"
#include "interaction/Highlight.h"
#include "interaction/MouseHandlers.h"
#include "platform/Thread.h"
#include "platform/ui/Text.h"
#include "playback/RefreshTitleThread.h"
#include "playback/TimeLineTrackingThread.h"
#include "views/ColorScheme.h"
#include "views/CompositionControl.h"
#include "views/CompositionList.h"
#include "views/HintWindow.h"
#include "views/PlayListFormLayout.h"
#include "views/PlayStateRendering.h"

namespace tunesorter {

// Set by the create hook; cleared by FormClose and by the destructor.
TfrmPlayList* frmPlayList = nullptr;

namespace {

// Finds the main window by name among the open forms; returns nullptr when it is not open.
ui::Form* MainWindow() {
  for (ui::Form* form : ui::Forms())
    if (form->Name() == TControlsCollection::kMainWindowName) return form;
  return nullptr;
}

}  // namespace

TfrmPlayList::TfrmPlayList() {
  fCompositions = &PlayListFormLayout::Build(*this);
  // OnRowCreated is set before FormCreate builds the rows, so every row it creates gets the mouse
  // handlers.
  fCompositions->OnRowCreated = [this](TCompositionControl& ARow) { ConnectRow(ARow); };
  FormCreate();
}

TfrmPlayList::~TfrmPlayList() {
  if (frmPlayList == this) frmPlayList = nullptr;
  // kCloseKindNone: the application is ending already, so the main window is not touched.
  if (fCloseKind == kCloseKindNone) return;
  auto* main = dynamic_cast<TFormExt*>(MainWindow());
  if (main == nullptr) return;
  if (fCloseKind == kCloseKindShowMain) {
    // A free-on-terminate thread queues the work back to the main thread, so it runs after this
    // destructor has finished. The main view is shown first, then the tracker is unheld.
    // MainTimeLineTracker is read when the queued call runs.
    main->ThreadFactory().CreateFreeOnTerminateThread(
        [](TThreadExt*) {
          Thread::Queue(ShowMainView);
          Thread::Queue([] { TControlFunctions::UnHoldTracker(MainTimeLineTracker.load()); });
        },
        false);
  } else {
    // The main window is looked up again when the queued call runs, so nothing closes if it has
    // gone by then.
    main->ThreadFactory().CreateFreeOnTerminateThread(
        [](TThreadExt*) {
          Thread::Queue([] {
            if (ui::Form* window = MainWindow()) window->Close();
          });
        },
        false);
  }
}

void TfrmPlayList::FormCreate() {
  // The window starts in the pause look; it is repainted for play only if the player is already
  // playing.
  fRenderedState = psPause;
  TControlsCollection::Bind(this);
  fCanClose = false;
  TColorScheme::ClearLook(*this);  // labels undressed, shapes without fill
  TColorScheme::Apply(*this, AppState.sColorScheme);
  // Closing by default ends the application; CloseToMainView and CloseWithApplication change this
  // before closing.
  fCloseKind = kCloseKindCloseApp;
  TControlsCollection::AttachEffects(this);
  AttachMouseHandlers(this);
  if (ui::Control* close = TControlsCollection::CloseButton(this))
    close->OnClick = [this](ui::Control&) { ccCloseClick(); };
  TControlFunctions::SetHints();
  fCompositions->OnViewportPositionChange = [this](ui::ScrollBox&, ui::PointF, ui::PointF) {
    sbCompositionsViewportPositionChange();
  };
  // Rows are built for every entry, but only rows 0 to n-1 are filled here. The rest are filled as
  // the viewport moves.
  const int n =
      TCompositionList::InitialFillCount(fCompositions->Height(), fCompositions->Entries().size());
  // BeginUpdate and EndUpdate bracket the building and filling.
  fCompositions->BeginUpdate();
  fCompositions->BuildRows();
  fCompositions->FillRows(0, n - 1);
  fCompositions->EndUpdate();
  if (GetPlayState() == psPlay) RenderPlayState(*this, psPlay);
  ShowTotal();
  // iTop above 0 counts as a remembered geometry. Otherwise the window keeps the designed centred
  // position and size.
  if (PlayListGeometry.iTop > 0) {
    SetWindowPos(PlayListGeometry.iLeft, PlayListGeometry.iTop);
    SetClientSize(PlayListGeometry.iWidth, PlayListGeometry.iHeight);
  }
}

ui::Control& TfrmPlayList::TotalLabel() const {
  return *FindDeep("lblTotal");
}

void TfrmPlayList::ShowTotal() {
  // If lblTotal is not a Label, the total is not written.
  if (auto* total = dynamic_cast<ui::Label*>(&TotalLabel()))
    total->SetText(std::to_string(fCompositions->Entries().size()));
}

void TfrmPlayList::ConnectRow(TCompositionControl& ARow) {
  ARow.OnMouseDown = [this](ui::Control& c, ui::MouseButton b, ui::ShiftState s, float x,
                            float y) { MouseDownHandler(c, b, s, x, y); };
  ARow.OnMouseMove = [this](ui::Control& c, ui::ShiftState s, float x, float y) {
    MouseMoveHandler(c, s, x, y);
  };
  ARow.OnMouseUp = [this](ui::Control& c, ui::MouseButton b, ui::ShiftState s, float x, float y) {
    MouseUpHandler(c, b, s, x, y);
  };
  ARow.OnMouseEnter = [this](ui::Control& c) { MouseEnterHandler(c); };
  ARow.OnMouseLeave = [this](ui::Control& c) { MouseLeaveHandler(c); };
}

void TfrmPlayList::ccCloseClick() {
  // The window is hidden before closing; fCloseKind stays at its creation value, which ends the
  // application.
  Hide();
  Close();
}

void TfrmPlayList::CloseToMainView() {
  fCloseKind = kCloseKindShowMain;
  Close();
}

void TfrmPlayList::CloseWithApplication() {
  // kCloseKindNone keeps the destructor from acting on the main window. The hints and the tracker
  // stop before the close starts.
  fCloseKind = kCloseKindNone;
  Hide();
  StopHints(this);
  StopTimeLineTracker(PlayListTimeLineTracker.load());
  Close();
}

void TfrmPlayList::FormClose(ui::CloseAction& AAction) {
  StopHints(this);
  StopTimeLineTracker(PlayListTimeLineTracker.load());
  // Free deletes the form after it closes, so the destructor runs and acts on fCloseKind.
  AAction = ui::CloseAction::Free;
  // Cleared here so the forwarding hooks stop reaching a window that is going away.
  if (frmPlayList == this) frmPlayList = nullptr;
}

void TfrmPlayList::RebuildRows() {
  fCompositions->Rebuild();
  ShowTotal();
}

void TfrmPlayList::DeleteCompositionRow(const std::string& ACompositionName) {
  fCompositions->DeleteRow(ACompositionName);
  ShowTotal();
}

void TfrmPlayList::SelectCurrentRow() {
  fCompositions->SelectCurrentRow(AppState.sComposition);
}

void TfrmPlayList::sbCompositionsViewportPositionChange() {
  fCompositions->BeginUpdate();
  fCompositions->FillAroundViewport();
  fCompositions->EndUpdate();
}

void ConnectPlayListWindow() {
  // The create hook stores the new window in frmPlayList. The close hook acts only on a
  // TfrmPlayList and switches back to the main view.
  SetPlayListWindowHooks({[]() -> ui::Form* {
                            frmPlayList = ui::Form::New<TfrmPlayList>();
                            return frmPlayList;
                          },
                          [](ui::Form& AWindow) {
                            if (auto* window = dynamic_cast<TfrmPlayList*>(&AWindow))
                              window->CloseToMainView();
                          }});
  // Each forwarder does nothing while no play-list window exists.
  TControlFunctions::SetPlayListWindowRefreshHook([] {
    if (frmPlayList) frmPlayList->RebuildRows();
  });
  SetDeleteCompositionRowHandler([](const std::string& AName) {
    if (frmPlayList) frmPlayList->DeleteCompositionRow(AName);
  });
  SetPlayListRowsHandler([] {
    if (frmPlayList) frmPlayList->SelectCurrentRow();
  });
  // Maps a row to its composition name; any control that is not a TCompositionControl gives an
  // empty string.
  SetRowCompositionProc([](const ui::Control& ARow) -> std::string {
    const auto* row = dynamic_cast<const TCompositionControl*>(&ARow);
    return row ? row->CompositionName() : std::string();
  });
  // The current player state is copied and only RowComposition is replaced, so its other fields
  // survive.
  TSchemePlayerState state = TColorScheme::PlayerState();
  state.RowComposition = [](const ui::Control& ARow) -> std::string {
    const auto* row = dynamic_cast<const TCompositionControl*>(&ARow);
    return row ? row->CompositionName() : std::string();
  };
  TColorScheme::SetPlayerState(std::move(state));
}

}  // namespace tunesorter
