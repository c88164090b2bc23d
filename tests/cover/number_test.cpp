// The number of a new family: "+" for the next free one, a typed number
// refused when it exists (deleted or not) or too high, the counter raised,
// and two users asking at the same moment.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

#include "cover/cover_screens.h"
#include "cover_fixture.h"
#include "shell/records.h"
#include "support/screen.h"

namespace tv::test {
namespace {

class Number : public CoverData {
 protected:
  void set_counter(int n) {
    table::Area& t = s().areas->area(kAreaTexto);
    ASSERT_OK(t.go(kCounterRecord));
    ASSERT_OK(t.lock_record());
    std::string text = padr(t.text("TEXTO"), 78);
    text.replace(kCounterColumn - 1, 3, padl(std::to_string(n), 3));
    ASSERT_OK(t.put("TEXTO", Value::text(text)));
    t.unlock();
  }
  std::string counter() {
    table::Area& t = s().areas->area(kAreaTexto);
    EXPECT_OK(t.go(kCounterRecord));
    return substr(t.text("TEXTO"), kCounterColumn, 3);
  }
  void families(int from, int to, int except = 0) {
    for (int n = from; n <= to; ++n)
      if (n != except) add_person(s(), n, 0, "FAMILIA " + std::to_string(n));
  }
  // The prompt answered with `script`; the number given, 0 when refused.
  int give(const std::string& script) {
    user->console->type(script);
    s().MNUMERO.set_number(999);
    bool given = false;
    EXPECT_TRUE(runs_to_end(s().con, [&] { given = cover_new_number(s()); }));
    return given ? static_cast<int>(s().MNUMERO.as_number().to_long()) : 0;
  }
};

TEST_F(Number, PlusTakesTheCounterPlusOneOrElseTheHighestPlusOne) {
  set_counter(41);
  families(1, 57, 42);
  EXPECT_EQ(give("+"), 42);
  EXPECT_EQ(counter(), " 42");
  const Record r = record(42, 0);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r["CARACTER"].as_text(), "R ");
  EXPECT_EQ(s().MREGISLIS, r.recno);

  set_counter(41);
  EXPECT_EQ(give("+"), 58);
  EXPECT_EQ(counter(), " 58");
}

TEST_F(Number, TypedNumberAboveTheCounterRaisesIt) {
  set_counter(3);
  EXPECT_EQ(give("120{Enter}"), 120);
  EXPECT_EQ(counter(), "120");
  EXPECT_EQ(give("7{Enter}"), 7);
  EXPECT_EQ(counter(), "120");
}

TEST_F(Number, ExistingOrDeletedNumberIsRefusedAndAskedAgain) {
  families(5, 6);
  table::Area& l = s().areas->area(kAreaLista);
  ASSERT_OK(l.seek(Value::number(6, 3, 0)));
  ASSERT_OK(l.lock_record());
  ASSERT_OK(l.delete_record());
  l.unlock();
  s().areas->set_deleted_hidden(false);
  for (const char* typed : {"5", "6"}) {
    EXPECT_EQ(give(std::string(typed) + "{Enter}-"), 0) << typed;
    EXPECT_EQ(s().MMENSAJE, "  ¡ YA EXISTE ESTE NUMERO !"_cp) << typed;
  }
  // The counter record is free again for the next user.
  table::Area& t = s().areas->area(kAreaTexto);
  ASSERT_OK(t.go(kCounterRecord));
  table::WorkAreas other(dir(), kToday);
  ASSERT_OK(other.area(1).use_shared("RENTEXTO"));
  ASSERT_OK(other.area(1).go(kCounterRecord));
  EXPECT_OK(other.area(1).lock_record());
}

TEST_F(Number, NextNumberPastTheLastIsRefusedAsTooHigh) {
  set_counter(998);
  EXPECT_EQ(give("+-"), 0);
  EXPECT_EQ(s().MMENSAJE, "  ¡ NUMERO DEMASIADO ALTO !"_cp);
  EXPECT_TRUE(text_at(s().con, 23, 4, "Alta Número "));
  EXPECT_TRUE(text_at(s().con, 23, 21, "(-) Salir / (+) Correlativo  ¡ NUMERO DEMASIADO ALTO !"));
}

TEST_F(Number, TwoUsersAtTheSameMomentGetDifferentNumbers) {
  set_counter(10);
  auto second = make_user("");
  auto ask = [](User& u) {
    u.console->type("+");
    u.s.MNUMERO.set_number(999);
    return cover_new_number(u.s) ? static_cast<int>(u.s.MNUMERO.as_number().to_long()) : 0;
  };
  auto a = std::async(std::launch::async, [&] { return ask(*user); });
  auto b = std::async(std::launch::async, [&] { return ask(*second); });
  ASSERT_EQ(a.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  ASSERT_EQ(b.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  const int first = a.get(), other = b.get();
  EXPECT_NE(first, other);
  EXPECT_TRUE((first == 11 && other == 12) || (first == 12 && other == 11)) << first << " " << other;
}

}  // namespace
}  // namespace tv::test
