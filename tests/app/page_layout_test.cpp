// Every page and tab of the demo window at the window's minimum size, in
// every language: no label or button text is cut or elided, no control is
// cut off by what holds it, and no page needs scrolling sideways.
#include <QSet>
#include <QSettings>

#include <gtest/gtest.h>

#include "app/layout_check.h"
#include "app/page_tour.h"
#include "app/program_settings.h"
#include "app/window_rig.h"
#include "app/window_size.h"
#include "ui/skin_paths.h"

namespace corvane {
namespace {

using testing::WindowRig;

TEST(PageLayout, NothingIsCutAtTheMinimumSizeInAnyLanguage) {
  // The program's look, and with it its sizes (paddings, indicators).
  qApp->setStyleSheet(skin::style_sheet());
  WindowRig rig(WindowRig::Devices::demo);
  ASSERT_TRUE(rig.init());
  rig.plug_demo_devices();
  rig.window->show();
  rig.window->resize(window_size::kMinimum);
  QApplication::processEvents();
  ASSERT_EQ(rig.window->size(), window_size::kMinimum);

  QStringList faults;
  QSet<QString> kinds;
  int stops = 0;
  for (size_t language = 0; language < rig.window->languages().size(); ++language) {
    rig.window->set_language(static_cast<int>(language));
    const QString name = rig.window->languages()[language].name;
    tour_pages(*rig.window, [&](const QString& stop) {
      ++stops;
      kinds.insert(stop.section(QLatin1Char('-'), 0, 0));
      for (const QString& fault : testing::layout_faults(rig.window.get()))
        faults << name + QLatin1Char(' ') + stop + QStringLiteral(": ") + fault;
    });
  }
  program_settings()->remove(QStringLiteral("LANGUAGE"));
  qApp->setStyleSheet(QString());
  EXPECT_GE(stops, 3 * 12) << "every language, every device's tabs";
  for (const char* kind : {"keyboard", "mouse", "MousePad", "HD"})
    EXPECT_TRUE(kinds.contains(QString::fromLatin1(kind))) << kind << "'s page is walked";
  EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace corvane
