#include "views/FormExt.h"

namespace tunesorter {

TFormExt::TFormExt() : fThreadFactory(std::make_unique<TThreadFactory>()) {
  OnCloseQuery = [this](ui::Form&, bool& ACanClose) { CloseQueryHandler(ACanClose); };
  OnClose = [this](ui::Form&, ui::CloseAction& AAction) { CloseHandler(AAction); };
}

TFormExt::~TFormExt() {
  OnCloseQuery = nullptr;
  OnClose = nullptr;
  fThreadFactory.reset();
}

void TFormExt::FormCloseQuery(bool&) {}

void TFormExt::FormClose(ui::CloseAction&) {}

void TFormExt::CloseQueryHandler(bool& ACanClose) {
  switch (fCloseStage) {
    case TCloseStage::csFinished:
      ACanClose = true;
      return;
    case TCloseStage::csFinishing:
      ACanClose = false;  // the close is already on its way
      return;
    case TCloseStage::csOpen:
      break;
  }
  FormCloseQuery(ACanClose);
  if (!ACanClose) return;
  // Refused for now: the workers of this window end first, then the window closes again.
  ACanClose = false;
  fCloseStage = TCloseStage::csFinishing;
  const uint64_t serial = Serial();
  fThreadFactory->FinishAllThreads([this, serial] {
    if (ui::Control::FromSerial(serial) != this) return;  // the window is gone
    fCloseStage = TCloseStage::csFinished;
    if (!Close()) fCloseStage = TCloseStage::csOpen;  // the descendant kept the window
  });
}

void TFormExt::CloseHandler(ui::CloseAction& AAction) {
  FormClose(AAction);
  // A window shown again later finishes its threads again when it is closed again.
  fCloseStage = TCloseStage::csOpen;
}

}  // namespace tunesorter
