#include "remote/RemoteControl.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include "app/PublishedState.h"
#include "interaction/ControlsCollection.h"
#include "interaction/EventProcedures.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/Shapes.h"
#include "remote/HostNameResolver.h"
#include "remote/RCServer.h"
#include "views/MainMenus.h"

namespace tunesorter::TRemoteControl {

namespace {

std::mutex gLock;  // guards the two below
TRemoteActions gActions;
bool gActionsSet = false;
uint16_t gDiscoveryPort = TResolver::kDefaultPort;

TRemoteActions Actions() {
  std::lock_guard lock(gLock);
  return gActionsSet ? gActions : PlayerRemoteActions();
}

ui::Form* MainWindow() {
  for (ui::Form* form : ui::Forms())
    if (form->Name() == TControlsCollection::kMainWindowName) return form;
  return nullptr;
}

void FillIndicator(ui::Control* AIndicator, ui::Color AColor) {
  if (auto* shape = dynamic_cast<ui::Shape*>(AIndicator)) shape->SetFillColor(AColor);
}

// The indicators of the main window and of the active window (the same one or two controls).
template <class Proc>
void ForEachIndicator(Proc AProc) {
  ui::Control* main = TControlsCollection::RemoteControlIndicator(MainWindow());
  ui::Form* active = TControlsCollection::ActiveFormOrNone();
  ui::Control* shown = active ? TControlsCollection::RemoteControlIndicator(active) : nullptr;
  if (main) AProc(main);
  if (shown && shown != main) AProc(shown);
}

// The connection notifications run on connection threads; the colour is set on the main thread.
void QueueIndicatorColor(ui::Color AColor) {
  MainThread::Queue([AColor] {
    ForEachIndicator([AColor](ui::Control* AIndicator) { FillIndicator(AIndicator, AColor); });
  });
}

bool ListenerOn() {
  if (ui::Control* indicator = TControlsCollection::RemoteControlIndicator(MainWindow()))
    return indicator->Visible();
  return TRCServer::Exists() && TRCServer::Server().Active();
}

void SwitchOn() {
  TRCServer::InitRCServer();
  TServerClass& server = TRCServer::Server();
  const TRemoteActions actions = Actions();
  server.SetOnConnected([](TConnection&) { QueueIndicatorColor(TRCServer::kConnectedColor); });
  server.SetOnDisconnected(
      [](TConnection&) { QueueIndicatorColor(TRCServer::kNotConnectedColor); });
  server.SetOnRead([actions](TServerClass& AServer, TConnection& AContext,
                             const TTransportContainer& AData) {
    if (const auto reply = CarryOutRequest(AData, actions)) AServer.Reply(AContext, *reply);
  });
  PublishPlayerState();  // the state as loaded from the settings, before any change
  server.SetActive(true);
  TResolver::Init(DiscoveryPort());
}

// A port named by the environment variable AName; none when it is unset or not a port.
std::optional<uint16_t> PortFromEnvironment(const char* AName) {
  const char* text = std::getenv(AName);
  if (text == nullptr || *text == '\0') return std::nullopt;
  char* end = nullptr;
  const long port = std::strtol(text, &end, 10);
  if (*end != '\0' || port <= 0 || port >= 65536) return std::nullopt;
  return static_cast<uint16_t>(port);
}

}  // namespace

uint16_t DiscoveryPort() {
  std::lock_guard lock(gLock);
  return gDiscoveryPort;
}

void SetActions(TRemoteActions AActions) {
  std::lock_guard lock(gLock);
  gActions = std::move(AActions);
  gActionsSet = static_cast<bool>(gActions.State);
}

void SetDiscoveryPort(uint16_t APort) {
  std::lock_guard lock(gLock);
  gDiscoveryPort = APort;
}

void Connect() {
  if (const auto port = PortFromEnvironment("TUNESORTER_RC_PORT"))
    TRCServer::Configure(*port, TRCServer::kDefaultReadTimeOut);
  if (const auto port = PortFromEnvironment("TUNESORTER_DISCOVERY_PORT")) SetDiscoveryPort(*port);
  // A failure of the switch (the port is taken) is reported as any error of a menu item.
  MainMenuHooks().RemoteControlListnerOnOff = [] {
    try {
      ListnerOnOffClick();
    } catch (const std::exception& AError) {
      ShowMessage(AError.what());
    }
  };
  SetRemoteControlIndicatorQuery([]() -> std::optional<ui::Color> {
    if (!TRCServer::Exists()) return std::nullopt;
    return TRCServer::GetConnectionColor();
  });
}

void SetIndicator(uint32_t AColor) {
  const bool visible = TRCServer::Exists();
  ForEachIndicator([AColor, visible](ui::Control* AIndicator) {
    FillIndicator(AIndicator, AColor);
    AIndicator->SetVisible(visible);
  });
}

void ListnerOnOffClick() {
  if (ListenerOn()) {
    if (TRCServer::Exists()) TRCServer::Server().SetActive(false);
    TResolver::UnInit();
    TRCServer::UnInitRCServer();
  } else {
    SwitchOn();  // an activation error leaves the indicator as it was
  }
  SetIndicator(TRCServer::kNotConnectedColor);
}

void StartAtStartUp() {
  if (!AppState.bEnableRCOnStart) return;
  try {
    ListnerOnOffClick();
  } catch (const std::exception& AError) {
    ShowMessage(AError.what());
  }
}

void Stop() {
  TResolver::UnInit();
  TRCServer::UnInitRCServer();
}

}  // namespace tunesorter::TRemoteControl
