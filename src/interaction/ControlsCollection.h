#pragma once
// TControlsCollection: the mapping between the logical blocks 1 to 37 and the controls of the
// main window ("frmMain") and the play-list window ("frmPlayList"), the four highlight
// effects of every block control and the lookups the mouse handling needs.
//
// Threading: the table is written on the main thread (while a window is created) and read
// from any thread without a lock. Finding the active window reads the window list, which
// belongs to the main thread: from another thread that lookup is synchronised with it. The
// controls and their effects are touched on the main thread only.

#include <array>
#include <string>

#include "interaction/Blocks.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"

namespace tunesorter {

class TThreadFactory;

class TControlsCollection {
 public:
  static constexpr int kBlockCount = block::kCount;  // blocks 0 to 37; 0 = no block
  static constexpr const char* kMainWindowName = "frmMain";
  static constexpr const char* kPlayListWindowName = "frmPlayList";

  static constexpr const char* geFocusShadow = "geFocusShadow";
  static constexpr const char* geClick = "geClick";
  static constexpr const char* geLighter = "geLighter";
  static constexpr const char* geMark = "geMark";

  // Empties all 38 entries.
  static void Init();
  // Binds the controls of AParentForm (the main or the play-list window, told by its name)
  // to their blocks and puts the block number into each control's tag.
  static void Bind(ui::Form* AParentForm);
  // The control of ABlock in the active window; none when that window lacks the block.
  static ui::Control* BlockToControl(int ABlock);
  // The block of a bound control (37 down to 0, the first match wins); 0 for none. Raises
  // an assertion failure "Control not found" for a control that is not in the table.
  static int ControlToBlock(const ui::Control* AControl);
  // The play-list window if one exists, otherwise the main window. Raises an assertion
  // failure "Active form is nil" when neither exists.
  static ui::Form* ActiveForm();
  // The same without the assertion: none when neither window exists.
  static ui::Form* ActiveFormOrNone();
  // The thread factory of the active window, which the short-lived workers of highlights,
  // mounts and control updates are made by. Raises an assertion failure "Active form is nil"
  // when there is no window, and "Active form has no thread factory" when the active window is
  // not a TFormExt. Any thread (the window lives until its factory has finished its workers).
  static TThreadFactory& ActiveThreadFactory();
  // The control of ABlock in AWindow (none = the active window).
  static ui::Control* BlockControl(int ABlock, ui::Form* AWindow = nullptr);

  // One accessor per block; an empty window means the active window.
  static ui::Control* PlayButton(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kPlay, AWindow);
  }
  static ui::Control* TopLeftArea(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kTopLeftArea, AWindow);
  }
  static ui::Control* TopRightArea(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kTopRightArea, AWindow);
  }
  static ui::Control* BottomLeftArea(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kBottomLeftArea, AWindow);
  }
  static ui::Control* BottomRightArea(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kBottomRightArea, AWindow);
  }
  static ui::Control* NextTrackButton(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kNextTrack, AWindow);
  }
  static ui::Control* NextNSecondsButton(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kNextNSeconds, AWindow);
  }
  static ui::Control* PrevTrackButton(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kPrevTrack, AWindow);
  }
  static ui::Control* PrevNSecondsButton(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kPrevNSeconds, AWindow);
  }
  static ui::Control* TimeLineCaret(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kTimeLineCaret, AWindow);
  }
  static ui::Control* TimeLine(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kTimeLine, AWindow);
  }
  static ui::Control* VolumeCaret(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kVolumeCaret, AWindow);
  }
  static ui::Control* VolumeBar(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kVolumeBar, AWindow);
  }
  static ui::Control* CloseButton(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kClose, AWindow);
  }
  static ui::Control* RolldownButton(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kRolldown, AWindow);
  }
  static ui::Control* BackToLastMainPathButton(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kBackToLastMainPath, AWindow);
  }
  static ui::Control* ChangeViewButton(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kChangeView, AWindow);
  }
  static ui::Control* CopyModeButton(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kCopyMode, AWindow);
  }
  static ui::Control* MoveModeButton(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kMoveMode, AWindow);
  }
  static ui::Control* MarkModeButton(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kMarkMode, AWindow);
  }
  static ui::Control* DuplicateModeButton(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kDuplicateMode, AWindow);
  }
  static ui::Control* SetOfPathsButton1(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kSetOfPaths1, AWindow);
  }
  static ui::Control* SetOfPathsButton2(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kSetOfPaths2, AWindow);
  }
  static ui::Control* SetOfPathsButton3(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kSetOfPaths3, AWindow);
  }
  static ui::Control* SetOfPathsButton4(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kSetOfPaths4, AWindow);
  }
  static ui::Control* CompositionsListBackground(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kCompositionsListBackground, AWindow);
  }
  static ui::Control* TopLeftAngle(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kTopLeftAngle, AWindow);
  }
  static ui::Control* TopRightAngle(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kTopRightAngle, AWindow);
  }
  static ui::Control* BottomLeftAngle(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kBottomLeftAngle, AWindow);
  }
  static ui::Control* BottomRightAngle(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kBottomRightAngle, AWindow);
  }
  static ui::Control* InfoPanel(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kInfoPanel, AWindow);
  }
  static ui::Control* SoundButton(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kSound, AWindow);
  }
  static ui::Control* CompositionLabel(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kCompositionLabel, AWindow);
  }
  static ui::Control* FileNameLabel(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kFileNameLabel, AWindow);
  }
  static ui::Control* RemoteControlIndicator(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kRemoteControlIndicator, AWindow);
  }
  static ui::Control* CurrentTimeLabel(ui::Form* AWindow = nullptr) {
    return BlockControl(block::kCurrentTimeLabel, AWindow);
  }

  // Creates the four highlight effects, disabled and in the scheme's current colours, on the
  // controls of blocks 1 to 10, 12, 14 to 25 and 27 to 33 of AWindow.
  static void AttachEffects(ui::Form* AWindow);
  // Whether a block carries the highlight effects.
  static bool BlockHasEffects(int ABlock);

  // The effect switches. Each does nothing for an empty control or a control without that
  // effect, and shows the change at once.
  static void SetFocusShadow(ui::Control* AControl, bool AEnabled);
  // Enabled: brings the control to the front; disabled: brings the play button to the front.
  static void SetClickGlow(ui::Control* AControl, bool AEnabled);
  static void SetLighter(ui::Control* AControl, ui::Color AColor, bool AEnabled);
  static void SetMark(ui::Control* AControl, bool AEnabled);
  static bool IsEffectEnabled(const ui::Control* AControl, const std::string& AEffectName);
  static void BringLightedToFront(ui::Form* AWindow);
  static void BringMarkedToFront(ui::Form* AWindow);

  // The window that contains AControl; the main window when none is found.
  static ui::Form* OwnerForm(const ui::Control* AControl);
  // Whether the mouse cursor is over a visible pixel of AControl.
  static bool IsCursorOverControl(const ui::Control* AControl);
  // AControl itself when it has the name, else the first such control among its children,
  // depth first; none when there is none.
  static ui::Control* FindControlDeep(ui::Control* AControl, const std::string& AName);

  // The control names of a block in the two windows (empty: the window has none).
  static const char* MainControlName(int ABlock);
  static const char* PlayListControlName(int ABlock);

 private:
  struct TEntry {
    ui::Control* Main = nullptr;
    ui::Control* PlayList = nullptr;
  };
  static std::array<TEntry, kBlockCount> fTable;
  static void SwitchEffect(ui::Control* AControl, const char* AName, bool AEnabled);
  static void BringToFrontWhere(ui::Form* AWindow, const char* AEffectName);
};

}  // namespace tunesorter
