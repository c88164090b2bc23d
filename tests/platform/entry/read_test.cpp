// The read loop through the headless console: leaving keys, WHEN and VALID,
// confirm, handlers bound to keys, nested reads, stuffed keys, Esc and the
// display pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/entry/entry.h"
#include "platform/text/text.h"
#include "support/screen.h"

namespace tv::entry {
namespace {

namespace con = tv::console;
using tv::test::attr_is;
using tv::test::runs_to_end;
using tv::test::text_at;
using tv::operator""_cp;

Value num(const char* text, int width = 10, int decimals = 2) {
  return Value::number(Decimal(text), width, decimals);
}
Value day(int y, int m, int d) { return Value::date(*Date::from_ymd(y, m, d)); }

class Read : public ::testing::Test {
 protected:
  // An allowed-code check as the screens write it: a beep when the answer
  // is not among the codes.
  Check among(const Value& v, std::string codes) {
    return [this, &v, codes] {
      if (codes.find(v.as_text()) != std::string::npos) return true;
      console.beep();
      return false;
    };
  }
  // A check that notes its call in the log and answers `ok`.
  Check noted(std::string what, bool ok = true) {
    return [this, what, ok] {
      log.push_back(what);
      return ok;
    };
  }
  ReadEnd read_all() {
    ReadEnd r;
    EXPECT_TRUE(runs_to_end(console, [&] { r = engine.read(); }));
    EXPECT_EQ(console.keys_left(), 0u);
    return r;
  }

  con::HeadlessConsole console;
  Engine engine{console};
  std::vector<std::string> log;
};

TEST_F(Read, OneKeyAnswerWithConfirmOffAndWrongKeysBeeping) {
  engine.set_confirm(false);
  Value option = Value::text(" ");
  engine.add(23, 19, option, "MOPCION", "#", {}, among(option, "123456-"));
  console.type("x71");
  ReadEnd r = read_all();
  EXPECT_EQ(option.as_text(), "1");
  // "7" refused by the check; "x", which "#" does not take, never reached
  // the field (the engine's bell is off).
  EXPECT_EQ(console.beeps(), 1);
  EXPECT_EQ(r.key, '1');
  EXPECT_TRUE(text_at(console, 23, 19, "1"));

  option.set_text(" ");
  engine.add(23, 19, option, "MOPCION", "#", {}, among(option, " +-"));
  console.type("{Enter}");
  read_all();
  EXPECT_EQ(option.as_text(), " ");  // Enter alone keeps the blank answer
}

TEST_F(Read, ConfirmOnWaitsForAKeyAfterAFullField) {
  Value code = Value::text("  "), next = Value::text(" ");
  engine.add(5, 10, code, "MCODIGO", "99");
  engine.add(6, 10, next, "MSIGUE", "#", noted("entered next"));
  console.type("12");
  EXPECT_FALSE(runs_to_end(console, [&] { engine.read(); }));  // still in the full field
  EXPECT_TRUE(log.empty());

  engine.set_confirm(false);
  engine.add(5, 10, code, "MCODIGO", "99");
  engine.add(6, 10, next, "MSIGUE", "#", noted("entered next"));
  console.type("34-");
  read_all();
  EXPECT_EQ(code.as_text(), "34");
  EXPECT_EQ(next.as_text(), "-");
  EXPECT_EQ(log, std::vector<std::string>{"entered next"});
}

TEST_F(Read, WhenBeforeEnteringAlsoGoingUpValidOnLeaving) {
  Value a = Value::text(" "), b = Value::text(" "), c = Value::text(" ");
  engine.add(5, 1, a, "A", "#", noted("when a"), noted("valid a"));
  engine.add(6, 1, b, "B", "#", noted("when b"), noted("valid b"));
  engine.add(7, 1, c, "C", "#", noted("when c"), noted("valid c"));
  console.type("{Up}{Enter}{Up}{Enter}{Enter}{Enter}");
  ReadEnd r = read_all();
  const std::vector<std::string> expected = {
      "when a", "valid a", "when a",             // Up on the first field stays there
      "valid a", "when b", "valid b", "when a",  // Up runs the VALID and the WHEN above
      "valid a", "when b", "valid b", "when c", "valid c"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(r.key, con::kEnter);
  EXPECT_FALSE(r.by_handler);
}

TEST_F(Read, KeysThatLeaveTheFieldOrEndTheRead) {
  struct Case {
    int key;
    bool next_entered;
  };
  const Case cases[] = {{con::kEnter, true}, {con::kDown, true},  {con::kTab, true},
                        {con::kPgDn, false}, {con::kPgUp, false}, {con::kCtrlW, false}};
  for (const Case& c : cases) {
    log.clear();
    Value a = Value::text("a"), b = Value::text("b");
    engine.add(5, 1, a, "A", "X", {}, noted("valid a"));
    engine.add(6, 1, b, "B", "X", noted("when b"));
    console.stuff(c.key);
    if (c.next_entered) console.type("{Enter}");
    ReadEnd r = read_all();
    const std::vector<std::string> expected =
        c.next_entered ? std::vector<std::string>{"valid a", "when b"} : std::vector<std::string>{"valid a"};
    EXPECT_EQ(log, expected) << c.key;
    EXPECT_EQ(r.key, c.next_entered ? con::kEnter : c.key);
  }
}

TEST_F(Read, AFalseWhenSkipsTheFieldBothWays) {
  Value a = Value::text(" "), b = Value::text(" "), c = Value::text(" ");
  engine.add(5, 1, a, "A", "#", noted("when a"));
  engine.add(6, 1, b, "B", "#", noted("when b", false), noted("valid b"));
  engine.add(7, 1, c, "C", "#", noted("when c"));
  console.type("{Enter}{Up}{Enter}{Enter}");
  read_all();
  const std::vector<std::string> expected = {"when a", "when b", "when c", "when b", "when a",
                                             "when b", "when c"};
  EXPECT_EQ(log, expected);
}

TEST_F(Read, AFalseValidKeepsTheCursorAndPageKeysEndTheReadThroughIt) {
  Value a = num("0", 3, 0), b = num("0", 3, 0);
  int calls = 0;
  engine.add(5, 1, a, "A", "999", {}, [&] {
    ++calls;
    return a.as_number() > 0;
  });
  engine.add(6, 1, b, "B", "999", noted("entered b"));
  console.type("{PgDn}7{PgDn}");
  ReadEnd r = read_all();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(a.as_number(), Decimal(7));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(r.key, con::kPgDn);
}

TEST_F(Read, AValidMayEndTheReadLikeABlankKeyField) {
  Value key = Value::text("   "), rest = Value::text(" ");
  engine.add(5, 1, key, "MCLAVE", "@!", {}, [&] {
    if (is_blank(key.as_text())) engine.clear_gets();
    return true;
  });
  engine.add(5, 5, rest, "MRESTO", "#", noted("entered rest"));
  console.type("{Enter}");
  ReadEnd r = read_all();
  EXPECT_TRUE(r.by_handler);
  EXPECT_TRUE(log.empty());
}

TEST_F(Read, SkipKeyArmedByAWhenAndDisarmedByAValid) {
  bool skipped = false;
  auto skip = [&] {
    console.unbind('.');
    engine.clear_gets();
    skipped = true;
  };
  Value first = Value::text(" "), second = Value::text(" ");
  auto declare = [&] {
    engine.add(5, 1, first, "MPRIMERO", "#", [&] {
      console.bind('.', skip);
      return true;
    }, [&] {
      console.unbind('.');
      return true;
    });
    engine.add(6, 1, second, "MSEGUNDO", "#", noted("entered second"));
  };
  engine.set_confirm(false);

  declare();
  console.type(".");
  ReadEnd r = read_all();
  EXPECT_TRUE(skipped);
  EXPECT_TRUE(r.by_handler);
  EXPECT_EQ(r.key, '.');
  EXPECT_EQ(first.as_text(), " ");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(console.binding('.'), nullptr);

  skipped = false;
  declare();
  console.type("{Enter}.");
  r = read_all();
  EXPECT_FALSE(skipped);
  EXPECT_EQ(second.as_text(), ".");  // unbound, "." is a character of the field
}

// Turns the keys of a prompt into codes, as the number prompts do.
class SetMenu : public Read {
 protected:
  void SetUp() override {
    for (int k : {int{'+'}, int{'-'}, int{'.'}, con::kEnd, con::kIns, con::kPgDn}) console.bind(k, [this] { handler(); });
  }
  void handler() {
    const int k = engine.last_key();
    if (k == con::kPgDn) {
      console.beep();
      return;
    }
    if (engine.variable()->is_number()) {
      const int code = k == '+' ? 999 : k == '.' ? 0 : k == con::kIns ? 9999 : -1;
      engine.assign(Value::number(code));
    } else {
      engine.assign(Value::text(k == '+' ? "+" : k == '.' ? "." : k == con::kIns ? "I" : "-"));
    }
    engine.clear_gets();
  }
};

TEST_F(SetMenu, AssignsTheNumberVariableAndEndsTheReadWithoutItsValid) {
  struct Case {
    const char* keys;
    int code;
    const char* shown;
  };
  const Case cases[] = {{"+", 999, "999"}, {"12-", -1, " -1"}, {".", 0, "  0"}, {"{Ins}", 9999, "***"}};
  for (const Case& c : cases) {
    Value number = num("5", 3, 0);
    int valid_calls = 0;
    engine.add(23, 17, number, "MNUMERO", "999", {}, [&] { return ++valid_calls, false; });
    console.type(c.keys);
    ReadEnd r = read_all();
    EXPECT_EQ(number.as_number(), Decimal(c.code)) << c.keys;
    EXPECT_EQ(number.width(), 3);
    EXPECT_EQ(valid_calls, 0) << c.keys;
    EXPECT_TRUE(r.by_handler);
    EXPECT_TRUE(text_at(console, 23, 17, c.shown));
  }
}

TEST_F(SetMenu, AssignsTheTextVariable) {
  Value answer = Value::text(" ");
  engine.add(23, 19, answer, "MDECLAR", "#");
  console.type("{End}");
  ReadEnd r = read_all();
  EXPECT_EQ(answer.as_text(), "-");
  EXPECT_EQ(r.key, con::kEnd);
  EXPECT_TRUE(text_at(console, 23, 19, "-"));
}

TEST_F(SetMenu, PageDownBlockedKeepsTheFieldAndWhatWasTyped) {
  Value number = num("0", 3, 0);
  engine.add(23, 17, number, "MNUMERO", "999");
  console.type("5{PgDn}{Enter}");
  ReadEnd r = read_all();
  EXPECT_EQ(console.beeps(), 1);
  EXPECT_EQ(number.as_number(), Decimal(5));
  EXPECT_EQ(r.key, con::kEnter);
  EXPECT_FALSE(r.by_handler);
}

TEST_F(Read, AHandlerEndingTheReadLeavesTheVariableAndShowsIt) {
  console.bind('*', [&] { engine.clear_gets(); });
  Value number = num("0", 3, 0);
  engine.add(23, 17, number, "MNUMERO", "999");
  console.type("12*");
  ReadEnd r = read_all();
  EXPECT_TRUE(r.by_handler);
  EXPECT_FALSE(r.updated);
  EXPECT_EQ(number.as_number(), Decimal(0));
  EXPECT_TRUE(text_at(console, 23, 17, "  0"));  // not the "12" that was never taken
}

// A read inside a key handler, as the calculator runs: the outer read then
// carries on in its field with the value the handler left there.
TEST_F(Read, NestedReadInAHandlerThenTheOuterReadCarriesOn) {
  Value amount = num("100"), key = Value::text(" ");
  std::string outer_name, inner_name, name_after;
  Value start;
  bool confirm_inside = false;
  console.bind('+', [&] {
    console.unbind('+');
    outer_name = engine.read_var();
    start = engine.read_value();
    const bool confirm = engine.confirm();
    engine.set_confirm(true);
    Value operand = num("0", 14, 2);
    engine.add(17, 2, operand, "MOPERANDO", "999,999,999.99", [&] {
      inner_name = engine.read_var();
      confirm_inside = engine.confirm();
      return true;
    });
    engine.read();
    name_after = engine.read_var();
    engine.set_confirm(confirm);
    engine.assign(Value::number(round(start.as_number() + operand.as_number(), 2)));
  });
  engine.set_confirm(false);
  engine.add(5, 40, amount, "MIMPORTE", "9999,999.99");
  engine.add(6, 40, key, "MCLAVE", "#");
  console.type("250+50{Enter}{Enter}5");
  ReadEnd r = read_all();
  EXPECT_EQ(outer_name, "MIMPORTE");
  EXPECT_EQ(start.as_number(), Decimal(250));  // what was typed before "+"
  EXPECT_EQ(inner_name, "MOPERANDO");
  EXPECT_TRUE(confirm_inside);
  EXPECT_EQ(name_after, "MIMPORTE");
  EXPECT_FALSE(engine.confirm());
  EXPECT_EQ(amount.as_number(), Decimal(300));
  EXPECT_EQ(amount.decimals(), 2);
  EXPECT_EQ(key.as_text(), "5");
  EXPECT_TRUE(r.updated);
  EXPECT_TRUE(text_at(console, 5, 40, "     300.00"));
  EXPECT_TRUE(text_at(console, 17, 2, "         50.00"));
}

TEST_F(Read, AStuffedEnterLeavesTheFieldThroughItsValid) {
  int recorded = 0, seen_by_valid = -1;
  console.bind(con::kDown, [&] {
    recorded = engine.last_key();
    console.stuff(con::kEnter);
  });
  Value a = Value::text("AB"), b = Value::text(" ");
  engine.add(8, 2, a, "A_VAR1[1]", "@!", {}, [&] {
    seen_by_valid = recorded;
    return true;
  });
  engine.add(8, 10, b, "A_VAR2[1]", "#", noted("entered b"));
  console.type("{Down}{Enter}");
  ReadEnd r = read_all();
  EXPECT_EQ(seen_by_valid, con::kDown);
  EXPECT_EQ(log, std::vector<std::string>{"entered b"});
  EXPECT_EQ(r.key, con::kEnter);
  EXPECT_FALSE(r.by_handler);
}

TEST_F(Read, EscDoesNothingUnlessTheSettingOrAHandlerSaysSo) {
  Value name = Value::text("abc");
  engine.add(5, 1, name, "MNOMBRE", "XXX");
  console.type("z{Esc}{Enter}");
  EXPECT_EQ(read_all().key, con::kEnter);
  EXPECT_EQ(name.as_text(), "zbc");

  engine.set_escape(true);
  name.set_text("abc");
  engine.add(5, 1, name, "MNOMBRE", "XXX");
  console.type("z{Esc}");
  ReadEnd r = read_all();
  EXPECT_EQ(r.key, con::kEsc);
  EXPECT_FALSE(r.by_handler);
  EXPECT_EQ(name.as_text(), "abc");
  EXPECT_TRUE(text_at(console, 5, 1, "abc"));

  engine.set_escape(false);
  std::string pass = "-";
  console.bind(con::kEsc, [&] {
    pass = "+";
    engine.clear_gets();
  });
  engine.add(5, 1, name, "MNOMBRE", "XXX");
  console.type("z{Esc}");
  r = read_all();
  EXPECT_EQ(r.key, con::kEsc);
  EXPECT_TRUE(r.by_handler);
  EXPECT_EQ(pass, "+");
  EXPECT_EQ(name.as_text(), "abc");
}

TEST_F(Read, DisplayPassShowsEveryFieldWithoutEnteringAny) {
  console.set_color("N/W,GR+/B+,,,W/B");
  Value amount = num("1234.5"), name = Value::text("garcía"_cp), when = day(2016, 12, 31);
  engine.add(5, 10, amount, "MIMPORTE", "@E 999,999.99", noted("when"), noted("valid"));
  engine.add(6, 10, name, "MNOMBRE", "@!", noted("when"), noted("valid"));
  engine.add(7, 10, when, "MPERIODO", "", noted("when"), noted("valid"));
  engine.display();
  EXPECT_EQ(engine.pending(), 0u);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(text_at(console, 5, 10, "  1.234,50"));
  EXPECT_TRUE(text_at(console, 6, 10, "GARCÍA"));
  EXPECT_TRUE(text_at(console, 7, 10, "31-12-16"));
  EXPECT_TRUE(attr_is(console, 5, 10, 7, 15, con::Attr{7, 1}));  // W/B, the fields not edited
  EXPECT_EQ(engine.read().key, 0);  // nothing pending: no key is read
}

TEST_F(Read, TheFieldBeingEditedShowsEnhancedTheOthersUnselected) {
  console.set_color("N/W,GR+/B+,,,W/B");
  Value a = Value::text("ab"), b = Value::text("cd");
  bool first_enhanced = false, second_unselected = false;
  console.bind('?', [&] {
    first_enhanced = attr_is(console, 5, 1, 5, 2, con::Attr{14, 9});
    second_unselected = attr_is(console, 6, 1, 6, 2, con::Attr{7, 1});
  });
  engine.add(5, 1, a, "A", "XX");
  engine.add(6, 1, b, "B", "XX");
  console.type("?{Enter}{Enter}");
  read_all();
  EXPECT_TRUE(first_enhanced);
  EXPECT_TRUE(second_unselected);
  EXPECT_TRUE(attr_is(console, 5, 1, 6, 2, con::Attr{7, 1}));
}

TEST_F(Read, DateFieldsRefuseDaysThatDoNotExistAndTakeTheValidsRange) {
  const Date start = *Date::from_ymd(2016, 1, 1);
  struct Case {
    DateFormat format;
    const char* keys;
  };
  const Case cases[] = {
      {DateFormat{}, "310216{Enter}{Home}150615{Enter}{Home}150616{Enter}"},
      {DateFormat{"dd-mm-yyyy", 1920}, "31022016{Enter}{Home}15062015{Enter}{Home}15062016{Enter}"},
  };
  for (const Case& c : cases) {
    engine.set_date_format(c.format);
    Value period = Value::date(Date());
    int calls = 0;
    int beeps = console.beeps();
    engine.add(5, 20, period, "MPERIODO", "", {}, [&] {
      ++calls;
      bool ok = period.as_date().year() == 2016 && period.as_date() >= start;
      if (!ok) console.beep();
      return ok;
    });
    console.type(c.keys);
    read_all();
    EXPECT_EQ(period, day(2016, 6, 15)) << c.format.pattern;
    EXPECT_EQ(calls, 2) << c.format.pattern;  // 31-02 never reached the check
    EXPECT_EQ(console.beeps() - beeps, 1);
    EXPECT_TRUE(text_at(console, 5, 20, format_date(period.as_date(), c.format)));
  }
}

TEST_F(Read, UpdatedOnlyWhenAVariableTookANewValue) {
  struct Case {
    const char* keys;
    bool updated;
  };
  const Case cases[] = {{"{Enter}{Enter}", false}, {"100{Enter}{Enter}", false}, {"5{Enter}{Enter}", true}};
  for (const Case& c : cases) {
    Value amount = num("100", 3, 0), name = Value::text("x");
    engine.add(5, 1, amount, "A", "999");
    engine.add(6, 1, name, "B", "X");
    console.type(c.keys);
    EXPECT_EQ(read_all().updated, c.updated) << c.keys;
    EXPECT_EQ(engine.updated(), c.updated);
  }
}

TEST_F(Read, AValidMayChangeAnotherFieldAndShowItAgain) {
  Value base = num("0", 6, 0), quota = num("0", 6, 0);
  engine.add(5, 1, base, "MBASE", "999999", {}, [&] {
    quota.set_number(round(base.as_number() * Decimal("0.19"), 0));
    engine.refresh();
    return true;
  });
  engine.add(6, 1, quota, "MCUOTA", "999999");
  console.type("1000{Enter}{Enter}");
  read_all();
  EXPECT_TRUE(text_at(console, 6, 1, "   190"));
  EXPECT_EQ(quota.as_number(), Decimal(190));
}

TEST_F(Read, ClearGetsOutsideAReadDropsThePendingFields) {
  Value a = Value::text("a");
  engine.add(5, 1, a, "A", "X");
  engine.clear_gets();
  EXPECT_EQ(engine.pending(), 0u);
  EXPECT_FALSE(engine.reading());
  EXPECT_EQ(engine.read_var(), "");
  EXPECT_EQ(engine.variable(), nullptr);
  EXPECT_THROW(engine.add(Get{5, 1, nullptr, "B"}), std::invalid_argument);
}

}  // namespace
}  // namespace tv::entry
