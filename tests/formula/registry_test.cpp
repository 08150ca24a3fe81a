// The built-in registry: reserved words, handlers, its two messages and
// its capacity.
#include <gtest/gtest.h>

#include "base/prompter.h"
#include "formula/funclist.h"
#include "formula/tgs.h"

namespace tessaly {
namespace {

// Only this handler's address matters: it lets the test tell a registered handler apart from the
// one getfunc returns.
bool Nothing(TGS&, std::string&, std::string&, TArgList&) { return true; }

TEST(Registry, ReservedWordsHaveNoHandlerAndNamesIgnoreCase) {
  TFunclist list;
  // These reserved words are written in mixed case and resolve regardless of case, so Contains
  // accepts each one while getfunc gives no handler.
  for (const char* word : {"close", "C", "DRAWK", "indexa", "fromopen"}) {
    SCOPED_TRACE(word);
    EXPECT_TRUE(list.Contains(word));
    EXPECT_EQ(list.getfunc(word), nullptr);
  }
  EXPECT_NE(list.getfunc("EMA"), nullptr);
  // expma and ema lead to one and the same handler.
  EXPECT_EQ(list.getfunc("expma"), list.getfunc("ema"));
  EXPECT_NE(list.getfunc("StickLine"), nullptr);
  EXPECT_EQ(list.getfunc(""), nullptr);
  EXPECT_EQ(list.getfunc("nosuch"), nullptr);
  std::vector<std::string> names;
  list.getfunclist(&names);
  ASSERT_FALSE(names.empty());
  // drawk is a reserved word, so the listed names and Count both include reserved words as well as
  // handlers.
  EXPECT_EQ(names.front(), "drawk");
  EXPECT_EQ(names.size(), list.Count());
}

TEST(Registry, MessagesAndCapacity) {
  TFunclist list;
  RecordingPrompter prompter;
  list.prompter = &prompter;
  // Adding a name that exists under another case keeps the first handler and sends one message;
  // getnote for an unknown name sends the second, while getnote for a known name sends none.
  list.Add("EMA", "", &Nothing);
  EXPECT_NE(list.getfunc("ema"), &Nothing);  // the first registration stays
  EXPECT_EQ(list.getnote("ema"), "");
  EXPECT_EQ(list.getnote("nosuch"), "");
  ASSERT_EQ(prompter.texts().size(), 2u);
  EXPECT_EQ(prompter.texts()[0], "函数表已存在:ema");
  EXPECT_EQ(prompter.texts()[1], "不存在函数:nosuch");

  // Five more additions than the capacity allows are attempted, and Count stops at kMaxNames.
  for (size_t i = list.Count(); i < TFunclist::kMaxNames + 5; ++i) list.Add("f" + std::to_string(i), "", &Nothing);
  EXPECT_EQ(list.Count(), TFunclist::kMaxNames);
  // Additions belong to this registry only.
  EXPECT_EQ(TFunclist().getfunc("f200"), nullptr);
}

}  // namespace
}  // namespace tessaly
