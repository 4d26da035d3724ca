// corvane: the desktop program. One instance per user: a second start brings
// the running window to the front and ends.
#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/dbus_service.h"
#include "app/local_instance.h"
#include "app/main_wnd.h"
#include "app/qt_main_loop.h"
#include "app/sleep_watch.h"
#include "app/tray.h"
#include "device/linux/hidraw_backend.h"
#include "headset/system_headset.h"
#include "keyboard/settings_block.h"
#include "platform/log.h"
#include "sim/sim_backend.h"
#include "sim/sim_devices.h"
#include "sim/sim_headset_setup.h"
#include "ui/skin_paths.h"

namespace {

using namespace corvane;

int signal_pipe[2] = {-1, -1};

void on_terminate_signal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto n = write(signal_pipe[1], &byte, 1);
}

// The skin's private fonts, in this order; a file that is missing only loses its font.
void load_private_fonts() {
  for (const char* name : {"Font/Simplified_Chinese.ttf", "Font/Raptor-Regular.otf", "Font/NotoSansThai-Regular.ttf",
                           "Font/NotoSansCJKtc-Regular.otf"}) {
    const QString path = skin::folder() + QLatin1Char('/') + QLatin1String(name);
    if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
  }
}

// The simulated keyboard, whose on-board lighting starts in `mode` when one
// is given. The music and screen-colour modes are the program's to stream:
// the keyboard then holds the "streamed" byte and the profile's mode stays.
SimDeviceSpec demo_keyboard_spec(std::optional<int> mode) {
  SimDeviceSpec spec = sim_keyboard_spec();
  if (mode && spec.config_defaults.size() > 1) spec.config_defaults[1] = mode_byte(*mode, {});
  return spec;
}

std::unique_ptr<HidBackend> make_backend(bool demo, bool realistic, std::optional<int> keyboard_mode) {
  if (!demo) {
    use_system_headset();
    return std::make_unique<HidrawBackend>();
  }
  auto sim = std::make_unique<SimBackend>();
  sim->set_traffic_limit(256);
  if (realistic) sim->set_timing_all(kRealisticTiming);
  sim->plug(demo_keyboard_spec(keyboard_mode), SimLinkKind::cable);
  sim->plug(sim_mouse_spec(), SimLinkKind::receiver);
  sim->plug(sim_mouse_pad_spec(), SimLinkKind::cable);
  plug_sim_headset(*sim);
  return sim;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("corvane"));
  QApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("corvane"));
  QApplication::setQuitOnLastWindowClosed(false);

  QCommandLineParser options;
  options.setApplicationDescription(QStringLiteral("Configures the keyboard, mouse and mouse pad."));
  options.addHelpOption();
  options.addVersionOption();
  const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Attach the simulated keyboard, mouse, mouse pad and headset."));
  const QCommandLineOption background(QStringLiteral("background"), QStringLiteral("Start hidden in the tray."));
  const QCommandLineOption realistic(QStringLiteral("realistic"),
                                     QStringLiteral("With --demo, the simulated devices take as long as real ones."));
  const QCommandLineOption keyboard_mode(
      QStringLiteral("demo-keyboard-mode"),
      QStringLiteral("With --demo, the simulated keyboard starts in this lighting mode (0..255); "
                     "21 and 22 keep the mode of the keyboard's profile."),
      QStringLiteral("mode"));
  options.addOption(demo);
  options.addOption(realistic);
  options.addOption(keyboard_mode);
  options.addOption(background);
  options.process(app);

  // One instance: a running one is asked to come to the front.
  QDBusConnection bus = QDBusConnection::sessionBus();
  const bool have_bus = bus.isConnected() && bus.interface() != nullptr;
  if (have_bus && bus.interface()->isServiceRegistered(QString::fromLatin1(kDbusServiceName))) {
    if (raise_running_instance(bus)) {
      std::fprintf(stderr, "corvane: already running; its window was brought to the front\n");
      return 0;
    }
    log::warning(log::Fault::system, "a running instance owns the bus name but did not answer");
    return 1;
  }
  if (!have_bus && LocalInstance::raise_running()) {
    std::fprintf(stderr, "corvane: already running; its window was brought to the front\n");
    return 0;
  }

  load_private_fonts();
  app.setStyleSheet(skin::style_sheet());
  app.setWindowIcon(skin::icon(QStringLiteral("common/corvane.png")));

  const bool demo_devices = options.isSet(demo);
  std::optional<int> demo_mode;
  if (options.isSet(keyboard_mode)) {
    bool ok = false;
    const int mode = options.value(keyboard_mode).toInt(&ok);
    if (!ok || mode < 0 || mode > 255) {
      std::fprintf(stderr, "corvane: --demo-keyboard-mode takes a lighting mode 0..255, not \"%s\"\n",
                   qPrintable(options.value(keyboard_mode)));
      return 2;
    }
    demo_mode = mode;
  }
  auto backend = make_backend(demo_devices, options.isSet(realistic), demo_mode);
  QtMainLoop loop;
  CMainWnd window(*backend, loop);
  window.set_background_start(options.isSet(background));
  if (!window.init_window()) {
    std::fprintf(stderr, "corvane: the skin's main layout cannot be built (%s)\n", qPrintable(skin::folder()));
    return 1;
  }

  std::unique_ptr<DbusService> service;
  LocalInstance local;
  if (have_bus) {
    service = std::make_unique<DbusService>(window, bus);
    service->register_object();
    if (!service->claim_name()) {
      // Another start took the name first: it is the one that runs.
      window.shutdown();
      service.reset();
      raise_running_instance(bus);
      return 0;
    }
  } else {
    log::warning(log::Fault::system, "no session bus: other programs cannot reach Corvane");
    QObject::connect(&local, &LocalInstance::raise_requested, &window, [&window] {
      window.set_background_start(false);
      window.bring_to_front();
    });
    local.listen();
  }

  // The window comes up at once; devices fill it in as discovery finds them,
  // instead of holding it back until the first one is attached. A background
  // start on a desktop without a tray is shown too, before the bus can ask.
  if (!window.background_start()) window.bring_to_front();
  // The mouse and keyboard pages and the device threads come once the event
  // loop runs, after the first paint: the window does not wait for them, and
  // the threads do not compete with its start.
  QTimer::singleShot(0, &window, [&window] { window.start_devices(); });

  Tray tray(window);
  tray.show();
  SleepWatch sleep;
  QObject::connect(&sleep, &SleepWatch::suspending, &window, [&window] { window.set_system_suspended(true); });
  QObject::connect(&sleep, &SleepWatch::resumed, &window, [&window] { window.set_system_suspended(false); });
  sleep.start();

  // Device nodes that come and go may be ones this user cannot open.
  QFileSystemWatcher dev_watch;
  if (!demo_devices) {
    dev_watch.addPath(QStringLiteral("/dev"));
    QObject::connect(&dev_watch, &QFileSystemWatcher::directoryChanged, &window, [&window] { window.check_device_access(); });
  }

  // SIGTERM and SIGINT end the program in order, like "exit".
  std::unique_ptr<QSocketNotifier> signal_notifier;
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, signal_pipe) == 0) {
    signal_notifier = std::make_unique<QSocketNotifier>(signal_pipe[0], QSocketNotifier::Read);
    QObject::connect(signal_notifier.get(), &QSocketNotifier::activated, &window, [&window] {
      char byte;
      [[maybe_unused]] const auto n = read(signal_pipe[0], &byte, 1);
      window.exit_program();
    });
    std::signal(SIGTERM, on_terminate_signal);
    std::signal(SIGINT, on_terminate_signal);
  }

  const int code = QApplication::exec();
  window.shutdown();
  return code;
}
