// Reading macro events from files that may hold anything.
#include <gtest/gtest.h>

#include "macro/macro_event.h"
#include "profile/json_file.h"

namespace corvane {
namespace {

// Checks how macro events are read from JSON that may hold wrong types or out-of-range numbers,
// and how they are written back. Reading does not fail: bad fields become zero, and oversized ones
// are cut or clamped.
TEST(MacroEventReading, EveryFileValueReadsAsAValidEvent) {
  struct Case {
    const char* json;
    MacroEvent expected;
  };
  // Button keeps its low byte (300 becomes 44) and Type its low 7 bits (200 is 0xC8, leaving 0x48,
  // or 72). Delay is clamped to 0..65535, and text is read up to the first character that is no
  // digit, so " 12ms" gives 12. A value that is not an object gives a default event.
  const Case cases[] = {
      {R"({"Action":"down","Button":4,"Type":10,"Delay":"50"})", {true, 4, 10, 50}},
      {R"({"Action":"down","Button":4,"Type":10,"Delay":50})", {true, 4, 10, 50}},  // numbers load as strings do
      {R"({"Action":"Down","Button":1,"Type":1})", {false, 1, 1, 0}},               // other actions are releases
      {R"({"Action":"up","Button":300,"Type":4,"Delay":"70000"})", {false, 44, 4, 65535}},
      {R"({"Action":"up","Button":1,"Type":200,"Delay":-5})", {false, 1, 72, 0}},  // type masked to 7 bits
      {R"({"Action":"up","Button":1,"Type":1,"Delay":" 12ms"})", {false, 1, 1, 12}},
      {R"({"Action":"up","Button":1,"Type":1,"Delay":"-3"})", {false, 1, 1, 0}},
      {R"({"Action":"up","Button":1,"Type":1,"Delay":"99999999999999999999"})", {false, 1, 1, 65535}},
      {R"({"Action":"up","Button":1,"Type":1,"Delay":1e300})", {false, 1, 1, 65535}},
      {R"({"Action":7,"Button":"x","Type":[],"Delay":{}})", {false, 0, 0, 0}},
      {R"([1,2,3])", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_macro_event(JsonFile::Parse(c.json)), c.expected) << c.json;
}

TEST(MacroEventReading, AListReadsAtMostTheEventLimit) {
  Json::Value events(Json::arrayValue);
  // 3000 entries exceed the limit, so the surplus must be dropped. A plain string in place of the
  // array reads as an empty list.
  for (int i = 0; i < 3000; ++i) events.append(macro_event_json({true, 4, 10, 1}));
  EXPECT_EQ(read_macro_events(events).size(), kMaxMacroEvents);
  EXPECT_TRUE(read_macro_events(Json::Value("Events")).empty());
}

TEST(MacroEventWriting, DelayIsTextUnlessAskedForANumber) {
  const MacroEvent e{true, 0x04, macro_type::key, 300};
  const Json::Value text = macro_event_json(e);
  EXPECT_EQ(text["Delay"], Json::Value("300"));
  EXPECT_EQ(text["Action"], Json::Value("down"));
  // Passing false switches Delay to a JSON number; read_macro_event accepts both forms.
  EXPECT_EQ(macro_event_json(e, false)["Delay"], Json::Value(300));
  EXPECT_EQ(read_macro_event(text), e);
}

}  // namespace
}  // namespace corvane
