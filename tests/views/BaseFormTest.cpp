/*
 * Tests that TBaseForm passes each mouse and drag event, unchanged, to the handlers in its shared
 * handler set. The fixture fills that set with handlers that log each event's control name,
 * button, shift state and position as a string. The destructor clears the set, so no test leaves
 * handlers behind. Drag enter and drag leave are expected to reach the plain enter and leave
 * handlers.
 */
#include "views/BaseForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Shapes.h"

using namespace tunesorter;

namespace {

struct BaseForm : ::testing::Test {
  std::vector<std::string> log;
  BaseForm() {
    auto& h = TBaseForm::SharedMouseHandlers();
    // The position is cut to whole numbers for the log, so 3.0 and 4.0 log as "3,4".
    h.MouseDown = [this](ui::Control& S, ui::MouseButton B, ui::ShiftState St, float X, float Y) {
      log.push_back("down " + S.Name() + (B == ui::MouseButton::Right ? " right" : " left") +
                    (St.Shift ? " shift " : " ") + std::to_string(int(X)) + "," +
                    std::to_string(int(Y)));
    };
    h.MouseMove = [this](ui::Control& S, ui::ShiftState, float X, float Y) {
      log.push_back("move " + S.Name() + " " + std::to_string(int(X)) + "," +
                    std::to_string(int(Y)));
    };
    h.MouseUp = [this](ui::Control& S, ui::MouseButton, ui::ShiftState, float, float) {
      log.push_back("up " + S.Name());
    };
    h.MouseEnter = [this](ui::Control& S) { log.push_back("enter " + S.Name()); };
    h.MouseLeave = [this](ui::Control& S) { log.push_back("leave " + S.Name()); };
    // Reads only the first file, and sets the operation to Link so the test can see it came back
    // through the reference.
    h.DragOver = [this](ui::Control& S, const ui::DragData& D, ui::PointF, ui::DragOperation& Op) {
      log.push_back("over " + S.Name() + " " + D.Files.at(0));
      Op = ui::DragOperation::Link;
    };
    h.DragDrop = [this](ui::Control& S, const ui::DragData& D, ui::PointF P) {
      log.push_back("drop " + S.Name() + " " + D.Files.at(0) + " " + std::to_string(int(P.X)));
    };
  }
  // The handler set is shared by every form, so it is reset here or later tests would log into a
  // dead fixture.
  ~BaseForm() override { TBaseForm::SharedMouseHandlers() = {}; }
};

}  // namespace

TEST_F(BaseForm, HandlersPassEventsUnchangedToTheSharedHandling) {
  TBaseForm form;
  // A new form starts with psPause as its rendered state.
  EXPECT_EQ(form.fRenderedState, psPause);
  auto& c = form.Add<ui::Rectangle>();
  c.SetName("rcTopLeft");
  ui::ShiftState shift;
  shift.Shift = true;
  ui::DragData data{{"/music"}};
  ui::DragOperation op = ui::DragOperation::None;
  form.MouseDownHandler(c, ui::MouseButton::Right, shift, 3, 4);
  form.MouseMoveHandler(c, {}, 5, 6);
  form.MouseUpHandler(c, ui::MouseButton::Left, {}, 5, 6);
  form.MouseEnterHandler(c);
  form.MouseLeaveHandler(c);
  // Drag enter and drag leave log "enter" and "leave": they go to the same handlers as plain mouse
  // enter and leave.
  form.MouseDragEnterHandler(c, data, {1, 1});
  form.MouseDragOverHandler(c, data, {1, 1}, op);
  form.MouseDragDropHandler(c, data, {7, 1});
  form.MouseDragLeaveHandler(c);
  const std::vector<std::string> expected = {"down rcTopLeft right shift 3,4",
                                             "move rcTopLeft 5,6",
                                             "up rcTopLeft",
                                             "enter rcTopLeft",
                                             "leave rcTopLeft",
                                             "enter rcTopLeft",
                                             "over rcTopLeft /music",
                                             "drop rcTopLeft /music 7",
                                             "leave rcTopLeft"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(op, ui::DragOperation::Link);
}

TEST_F(BaseForm, WithoutSharedHandlersNothingHappens) {
  TBaseForm::SharedMouseHandlers() = {};
  TBaseForm form;
  auto& c = form.Add<ui::Circle>();
  ui::DragOperation op = ui::DragOperation::None;
  form.MouseDownHandler(c, ui::MouseButton::Left, {}, 0, 0);
  // The drag data is empty, so the logging handler's at(0) would throw; passing here also shows no
  // handler was called.
  form.MouseDragOverHandler(c, {}, {}, op);
  form.MouseDragEnterHandler(c, {}, {});
  // Repainting with no handlers set must not call into the shared handling either.
  form.RepaintForm();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(op, ui::DragOperation::None);
}
