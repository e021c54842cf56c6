// SPDX-License-Identifier: MIT
// The terminal's settings as the line prompts honour them, in-process on the
// scripted terminal: signal keys, extended editing, echo and flow control.
#include "console/key_mode_console.hpp"
#include "support/scripted_terminal.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace goblins::testing {
namespace {

// Each case types one script at an 80-column terminal and checks three results: the line returned,
// the bytes echoed and the signals raised. A key set to 0 stops acting: with interrupt off, 0x03
// stays in the line and is echoed as ^C, where the default raises LineSignal::interrupt and keeps
// nothing of the byte.
TEST(EditingSettings, WhatTheSettingsTurnOffIsTextAndWhatTheyAskForHolds) {
    struct Case {
        const char* what;
        std::function<void(EditingKeys&)> settings;
        std::string typed;
        std::string line;
        std::string echoed;
        std::vector<LineSignal> raised;
    };
    const Case cases[] = {
        {"signal keys on",
         [](EditingKeys&) {},
         "a\x03"
         "b\r",
         "ab",
         "ab\n",
         {LineSignal::interrupt}},
        {"-isig",
         [](EditingKeys& k) { k.interrupt = k.quit = k.suspend = 0; },
         "a\x03\x1c\x1a"
         "b\r",
         "a\x03\x1c\x1a"
         "b",
         "a^C^\\^Zb\n",
         {}},
        {"-iexten",
         [](EditingKeys& k) { k.wordErase = k.literalNext = k.reprint = 0; },
         "a b\x17\x16\x12\r",
         "a b\x17\x16\x12",
         "a b^W^V^R\n",
         {}},
        {"-echo", [](EditingKeys& k) { k.echo = false; }, "Herx\x7fo\r", "Hero", "", {}},
        {"ixon",
         [](EditingKeys& k) {
             // With both keys set, 0x13 and 0x11 are taken out of the typing, neither kept nor
             // echoed. The last case leaves the defaults alone and gets the same two bytes back as
             // text, shown as ^S and ^Q.
             k.stop = 0x13;
             k.start = 0x11;
         },
         "He\x13ro\x11\r",
         "Hero",
         "Hero\n",
         {}},
        {"-ixon", [](EditingKeys&) {}, "He\x13ro\x11\r", "He\x13ro\x11", "He^Sro^Q\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditingKeys keys;
        // The case must change the keys before the console is built, since they are handed over
        // there.
        c.settings(keys);
        ScriptedTerminal::Settings settings;
        settings.columns = 80;
        ScriptedTerminal terminal(settings);
        KeyModeConsole console(terminal, keys);
        terminal.type(c.typed);
        std::string line;
        console.readLine(line);
        // Echo may still be held back when readLine returns, so it is flushed before the terminal
        // is asked for it.
        console.flush();
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(terminal.echoed(), c.echoed);
        EXPECT_EQ(terminal.raised(), c.raised);
        EXPECT_EQ(terminal.screen().refusals(), std::vector<std::string>{});
    }
}

} // namespace
} // namespace goblins::testing
