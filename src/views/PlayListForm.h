#pragma once
// TfrmPlayList: the play-list window, the second of the player's two views.
//
// It repeats the player's controls in a compact head and lists below them every composition
// of the play list in a row (TCompositionList), with the total under the list. The window is
// made by the change of view (ShowPlayListView) and lives until it is closed: by the
// change-view circle (CloseKind 0: the main window comes back) or by its close circle
// (CloseKind 1: the application ends).
//
// Main thread only.

#include <cstdint>
#include <string>

#include "views/BaseForm.h"

namespace tunesorter {

class TCompositionList;
class TCompositionControl;

class TfrmPlayList : public TBaseForm {
 public:
  static constexpr uint8_t kCloseKindShowMain = 0;
  static constexpr uint8_t kCloseKindCloseApp = 1;
  // The application is closing already: the window's end does nothing more.
  static constexpr uint8_t kCloseKindNone = 2;

  // Builds the window and runs its creation: the blocks bound, the look cleared and the
  // colour scheme applied, effects, mouse handlers and hints, the rows of the whole play list
  // with the first screen filled, the play state, the total and the remembered bounds. Not
  // shown yet.
  TfrmPlayList();
  // FormDestroy: hands the return to the main window (CloseKind 0) or the close of the
  // application (CloseKind 1) to a worker of the main window's thread factory.
  ~TfrmPlayList() override;

  bool CanClose() const { return fCanClose; }
  uint8_t CloseKind() const { return fCloseKind; }
  void SetCloseKind(uint8_t AKind) { fCloseKind = AKind; }

  TCompositionList& Compositions() const { return *fCompositions; }
  ui::Control& TotalLabel() const;

  // The close circle: hide, then close (CloseKind stays 1).
  void ccCloseClick();
  // The change of view back to the main window: CloseKind 0, then close.
  void CloseToMainView();
  // The application closes while this window is open: the window's tracker stops now and the
  // window closes without acting on the main window.
  void CloseWithApplication();

  // Rebuilds the rows for a new play list and shows its total (after a folder was opened).
  void RebuildRows();
  // Removes the row of a composition that left the play list, renumbers the rest and shows
  // the new total.
  void DeleteCompositionRow(const std::string& ACompositionName);
  // Marks the current composition's row and scrolls it into view when it is not.
  void SelectCurrentRow();
  // The reaction to a moved viewport: the rows around it are filled.
  void sbCompositionsViewportPositionChange();

 protected:
  void FormClose(ui::CloseAction& AAction) override;

 private:
  void FormCreate();
  void ConnectRow(TCompositionControl& ARow);
  void ShowTotal();

  TCompositionList* fCompositions = nullptr;
  bool fCanClose = false;
  uint8_t fCloseKind = kCloseKindCloseApp;
};

// The play-list window while it exists, otherwise none.
extern TfrmPlayList* frmPlayList;

// Connects the play-list window to the rest of the player: the change of view creates and
// closes it, an opened folder rebuilds its rows, a deleted composition loses its row, the title
// refresh marks the current row, a row click plays its composition, and a colour scheme
// marks the current row. Main thread, at start-up.
void ConnectPlayListWindow();

}  // namespace tunesorter
