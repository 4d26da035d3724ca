// A main window on the simulated devices with the core's virtual-time loop:
// discovery passes are run by the test, device timers by advancing the clock.
// Each rig has its own scratch user folder, so profile lists start empty.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <string>

#include "app/main_wnd.h"
#include "app/msg_wnd.h"
#include "device/device_worker.h"
#include "platform/manual_loop.h"
#include "sim/sim_backend.h"
#include "sim/sim_devices.h"
#include "sim/sim_headset_setup.h"

namespace corvane::testing {

struct WindowRig {
  // With the demo's devices, the headset is named before the window is made
  // (the window copies the device rows when it is built).
  enum class Devices { any, demo };
  explicit WindowRig(Devices devices = Devices::any) {
    if (devices == Devices::demo) use_sim_headset();
    // The devices' own pauses between frames are spent on this clock.
    sim.set_clock(clock);
    qputenv("CORVANE_DATA_HOME", data.path().toUtf8());
    window = std::make_unique<CMainWnd>(sim, loop);
    // Device work runs on the test's thread at its virtual time, as the
    // virtual-time loop cannot take posts from other threads.
    window->devices().set_worker_threading(DeviceWorker::Threading::caller);
  }
  ~WindowRig() { window.reset(); }

  bool init() { return window->init(/*run_grab_thread=*/false); }
  // One pass of the grab thread, then the first reads of what it attached.
  void discover() {
    window->devices().discovery().run_pass();
    loop.advance(std::chrono::milliseconds(600));
    QApplication::processEvents();
  }
  std::string plug(SimDeviceSpec spec, SimLinkKind link = SimLinkKind::cable) {
    const std::string locator = sim.plug(std::move(spec), link);
    discover();
    return locator;
  }
  // The demo's devices as the program's --demo plugs them: the keyboard by
  // its cable, the mouse through its receiver, the pad and the headset (a
  // rig made for Devices::demo finds the headset).
  void plug_demo_devices() {
    plug(sim_keyboard_spec());
    plug(sim_mouse_spec(), SimLinkKind::receiver);
    plug(sim_mouse_pad_spec());
    plug_sim_headset(sim);
    discover();
  }
  void unplug(const std::string& locator) {
    sim.unplug(locator);
    discover();
  }
  QWidget* control(const char* name) const { return window->findChild<QWidget*>(QString::fromLatin1(name)); }
  template <typename T>
  T* find(const char* name, QWidget* within) const {
    return within->findChild<T*>(QString::fromLatin1(name));
  }
  DeviceEntry* entry(size_t kind_row) const { return window->devices().entry_of_kind(kind_row); }

  QTemporaryDir data;
  std::shared_ptr<VirtualSimClock> clock = std::make_shared<VirtualSimClock>();
  SimBackend sim;
  ManualLoop loop;
  std::unique_ptr<CMainWnd> window;
};

// Answers the message windows that open while a test runs: clicks "confirm_btn"
// or "cancel_btn" and remembers each message's text and what its confirm
// button said.
class DialogAnswerer : public QObject {
 public:
  explicit DialogAnswerer(bool confirm) : confirm_(confirm) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      auto* msg = qobject_cast<CMsgWnd*>(QApplication::activeModalWidget());
      if (msg == nullptr) return;
      texts.push_back(msg->text());
      if (auto* confirm = msg->findChild<QAbstractButton*>(QStringLiteral("confirm_btn"))) confirm_texts.push_back(confirm->text());
      auto* button = msg->findChild<QAbstractButton*>(confirm_ ? QStringLiteral("confirm_btn") : QStringLiteral("cancel_btn"));
      if (button != nullptr && button->isVisible()) {
        button->click();
      } else {
        msg->reject();
      }
    });
    timer_.start();
  }
  QStringList texts;
  QStringList confirm_texts;

 private:
  bool confirm_;
  QTimer timer_;
};

}  // namespace corvane::testing
