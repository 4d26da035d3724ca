// page_screenshots OUT_DIR: a PNG of every page and tab of the demo window
// (the simulated keyboard, mouse, mouse pad and headset) at the window's
// minimum size and at 1366x768, in every language, as
// OUT_DIR/<language>/<width>x<height>/<nn>-<stop>.png; and what the layout
// check finds cut, on stderr. scripts/screenshot --all-pages runs it.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

#include "app/layout_check.h"
#include "app/page_tour.h"
#include "app/window_rig.h"
#include "app/window_size.h"
#include "ui/skin_paths.h"

int main(int argc, char** argv) {
  using namespace corvane;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir scratch;
  if (!scratch.isValid()) return 1;
  qputenv("XDG_CONFIG_HOME", (scratch.path() + QStringLiteral("/config")).toUtf8());
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: page_screenshots OUT_DIR\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  app.setStyleSheet(skin::style_sheet());  // the program's look, and with it its sizes

  testing::WindowRig rig(testing::WindowRig::Devices::demo);
  if (!rig.init()) {
    std::fprintf(stderr, "page_screenshots: the window cannot be built\n");
    return 1;
  }
  rig.plug_demo_devices();
  rig.window->show();

  int shots = 0;
  int faults = 0;
  for (const QSize size : {window_size::kMinimum, QSize(1366, 768)}) {
    rig.window->resize(size);
    for (size_t language = 0; language < rig.window->languages().size(); ++language) {
      rig.window->set_language(static_cast<int>(language));
      const QString folder = rig.window->languages()[language].name + QLatin1Char('/') +
                             QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
      out.mkpath(folder);
      int n = 0;
      tour_pages(*rig.window, [&](const QString& stop) {
        const QString file = out.filePath(folder + QStringLiteral("/%1-%2.png").arg(++n, 2, 10, QLatin1Char('0')).arg(stop));
        if (!rig.window->grab().save(file)) std::fprintf(stderr, "page_screenshots: %s not written\n", qPrintable(file));
        ++shots;
        for (const QString& fault : testing::layout_faults(rig.window.get())) {
          std::fprintf(stderr, "%s %s: %s\n", qPrintable(folder), qPrintable(stop), qPrintable(fault));
          ++faults;
        }
      });
    }
  }
  std::printf("page_screenshots: %d pictures in %s, %d faults\n", shots, qPrintable(out.absolutePath()), faults);
  return 0;
}
