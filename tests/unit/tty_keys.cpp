// Terminal bytes decoded to key texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <clocale>

#include "console/Terminal.h"
#include "platform/tty/Charset.h"
#include "platform/tty/KeyDecoder.h"

namespace tanvel {
namespace {

// Everything the decoder gives for the bytes, with the escape delay passing at the end.
std::vector<std::string> decodeAll(KeyDecoder& decoder, const std::string& bytes) {
  decoder.feed(bytes);
  std::vector<std::string> out;
  for (;;) {
    // expire() is asked only when next() has nothing more, as when the delay passes after the last
    // byte. The loop then tries next() again and ends when both give nothing.
    if (auto key = decoder.next()) {
      out.push_back(*key);
    } else if (auto late = decoder.expire()) {
      out.push_back(*late);
    } else {
      return out;
    }
  }
}

// A new decoder for each call keeps bytes or added sequences from one row out of the next. It has
// no Charset, and typed text is then read as UTF-8.
std::vector<std::string> decodeAll(const std::string& bytes) {
  KeyDecoder decoder;
  return decodeAll(decoder, bytes);
}

// One input and the single key text it must give; keys::scan(0) is expected where the input
// matches no key.
struct Form {
  const char* from;  // who sends it
  std::string bytes;
  std::string key;
};

// Writes bytes as hex pairs for failure messages, since raw escape bytes would act on the
// terminal: 0x1B becomes "1B ". The loop variable is unsigned because a negative char would shift
// to an index outside digits.
std::string hex(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    static const char digits[] = "0123456789ABCDEF";
    out += digits[c >> 4];
    out += digits[c & 15];
    out += ' ';
  }
  return out;
}

TEST(KeyDecoder, DecodesTheFormsTerminalsSend) {
  // Alt+1 and Alt+0 are written as two literals because a hex escape takes in every hex digit
  // after it, so the 1 or 0 would become part of the number.
  const std::vector<Form> forms = {
      {"xterm F1", "\x1bOP", keys::f(1)},
      {"xterm F4", "\x1bOS", keys::f(4)},
      {"xterm F5", "\x1b[15~", keys::f(5)},
      {"xterm F10", "\x1b[21~", keys::f(10)},
      {"rxvt F1", "\x1b[11~", keys::f(1)},
      {"linux F1", "\x1b[[A", keys::f(1)},
      {"linux F5", "\x1b[[E", keys::f(5)},
      {"xterm Up (normal mode)", "\x1b[A", keys::up},
      {"xterm Down (keypad mode)", "\x1bOB", keys::down},
      {"xterm Left", "\x1bOD", keys::left},
      {"xterm Right", "\x1b[C", keys::right},
      {"xterm Home", "\x1bOH", keys::home},
      {"xterm End", "\x1b[F", keys::end},
      {"tmux Home", "\x1b[1~", keys::home},
      {"tmux End", "\x1b[4~", keys::end},
      {"rxvt Home", "\x1b[7~", keys::home},
      {"rxvt End", "\x1b[8~", keys::end},
      {"Ins", "\x1b[2~", keys::insert},
      {"Del", "\x1b[3~", keys::del},
      {"PgUp", "\x1b[5~", keys::pageUp},
      {"PgDn", "\x1b[6~", keys::pageDown},
      {"xterm Ctrl+Left", "\x1b[1;5D", keys::ctrlLeft},
      {"xterm Ctrl+Right", "\x1b[1;5C", keys::ctrlRight},
      {"xterm Ctrl+End", "\x1b[1;5F", keys::ctrlEnd},
      {"xterm Ctrl+Home", "\x1b[1;5H", keys::ctrlHome},
      {"rxvt Ctrl+Left", "\x1bOd", keys::ctrlLeft},
      {"rxvt Ctrl+End", "\x1b[8^", keys::ctrlEnd},
      {"Shift+Tab", "\x1b[Z", keys::scan(15)},
      {"keypad Enter", "\x1bOM", keys::enter},
      {"keypad 7", "\x1bOw", "7"},
      {"Alt+x", "\x1bx", keys::scan(45)},
      {"Alt+Q", "\x1bQ", keys::scan(16)},
      {"Alt+l", "\x1bl", keys::scan(38)},
      {"Alt+1",
       "\x1b"
       "1",
       keys::scan(120)},
      {"Alt+0",
       "\x1b"
       "0",
       keys::scan(129)},
      {"Alt+comma, no PC code", "\x1b,", keys::scan(0)},
      {"Enter", "\r", keys::enter},
      {"Ctrl+J", "\n", keys::enter},
      {"Backspace as DEL", "\x7f", keys::backspace},
      {"Backspace as ^H", "\b", keys::backspace},
      {"Tab", "\t", keys::tab},
      {"Ctrl+C", "\x03", keys::ctrlBreak},
      {"Ctrl+A", "\x01", "\x01"},
      {"Ctrl+Z", "\x1a", "\x1a"},
      {"Ctrl+@", std::string(1, '\0'), keys::scan(3)},
      {"letter", "a", "a"},
      {"space", " ", " "},
      {"tilde", "~", "~"},
      {"e acute", "\xc3\xa9", "\x82"},
      {"u umlaut", "\xc3\xbc", "\x81"},
      {"pound", "\xc2\xa3", "\x9c"},
      {"one half", "\xc2\xbd", "\xab"},
      {"square root", "\xe2\x88\x9a", "\xfb"},
      {"box corner", "\xe2\x95\x94", "\xc9"},
      {"Greek beta for sharp s", "\xce\xb2", "\xe1"},
      {"euro, not in 437", "\xe2\x82\xac", keys::scan(0)},
      {"emoji, not in 437", "\xf0\x9f\x98\x80", keys::scan(0)},
      {"smiley glyph of byte 1, not Ctrl+A", "\xe2\x98\xba", keys::scan(0)},
      {"stray continuation byte", "\x80", keys::scan(0)},
      {"overlong slash", "\xe0\x80\xaf", keys::scan(0)},
      {"unknown CSI", "\x1b[1;2P", keys::scan(0)},
      {"unknown CSI with intermediate", "\x1b[5 q", keys::scan(0)},
      {"unknown SS3", "\x1bOz", keys::scan(0)},
      {"unknown linux form", "\x1b[[Z", keys::scan(0)},
  };
  for (const auto& form : forms) {
    // The whole list is compared, so an unknown sequence must give one scan(0) and let none of its
    // bytes through as typed letters.
    EXPECT_EQ(decodeAll(form.bytes), std::vector<std::string>{form.key})
        << form.from << ": " << hex(form.bytes);
  }
}

TEST(KeyDecoder, EscAloneWaitsForTheDelay) {
  KeyDecoder decoder;
  decoder.feed("\x1b");
  // Esc also begins the longer sequences, so next() must hold it back until more bytes or the
  // delay settle it.
  EXPECT_EQ(decoder.next(), std::nullopt);
  EXPECT_TRUE(decoder.waiting());
  EXPECT_EQ(decoder.expire(), keys::esc);
  EXPECT_FALSE(decoder.waiting());
  // The first expire() used up the byte, so the same Esc can't come out twice.
  EXPECT_EQ(decoder.expire(), std::nullopt);
}

TEST(KeyDecoder, UnfinishedPrefixesResolveWhenTheDelayPasses) {
  // A prefix that is itself an Alt key becomes that key: Esc O gives Alt+O. Cut-off input gives
  // one scan(0) for the whole, not one for each byte.
  const std::vector<Form> forms = {
      {"Alt+O, a prefix of SS3", "\x1bO", keys::scan(24)},
      {"Alt+[, a prefix of CSI", "\x1b[", keys::scan(0)},
      {"cut-off CSI", "\x1b[1;5", keys::scan(0)},
      {"cut-off UTF-8", "\xe2\x95", keys::scan(0)},
  };
  for (const auto& form : forms) {
    KeyDecoder decoder;
    decoder.feed(form.bytes);
    EXPECT_EQ(decoder.next(), std::nullopt) << form.from;
    EXPECT_EQ(decoder.expire(), form.key) << form.from;
    EXPECT_FALSE(decoder.waiting()) << form.from;
  }
}

TEST(KeyDecoder, SequencesSplitByteByByteGiveOneKey) {
  // In \x1b[[B the second [ could end an ordinary CSI sequence, yet the decoder has to wait for
  // the B.
  for (const std::string bytes :
       {"\x1b[1;5D", "\x1b[21~", "\x1b[[B", "\x1bOP", "\xe2\x88\x9a", "\xc2\xbd"}) {
    KeyDecoder decoder;
    std::vector<std::string> got;
    for (char b : bytes) {
      // Keys are drawn after every byte, so a prefix let out too early would show up as an extra
      // key. expire() isn't called here: the delay is taken not to pass between bytes.
      decoder.feed(std::string(1, b));
      while (auto key = decoder.next()) got.push_back(*key);
    }
    EXPECT_EQ(got.size(), 1u) << hex(bytes);
    EXPECT_FALSE(decoder.waiting()) << hex(bytes);
    // The split must change nothing: the key is the same as when the bytes arrive together.
    EXPECT_EQ(got, decodeAll(bytes)) << hex(bytes);
  }
}

TEST(KeyDecoder, KeysArrivingTogetherComeOutOneAtATimeInOrder) {
  KeyDecoder decoder;
  // Only next() is used on this input, so the lone Esc has to be settled by the byte after it and
  // not by the delay.
  decoder.feed("a\x1b[A\x1b\x1b[3~\xc3\xa9\x1b[1;5Fz\r");
  std::vector<std::string> got;
  while (auto key = decoder.next()) got.push_back(*key);
  // The first Esc is followed by another Esc: a lone Esc, not an Alt key.
  EXPECT_EQ(got, (std::vector<std::string>{"a", keys::up, keys::esc, keys::del, "\x82",
                                           keys::ctrlEnd, "z", keys::enter}));
  EXPECT_FALSE(decoder.waiting());
}

TEST(KeyDecoder, ABrokenSequenceDoesNotSwallowTheKeysAfterIt) {
  // The second Esc breaks off the first sequence, which gives one scan(0); that Esc then begins
  // Down, and the b follows as typed.
  EXPECT_EQ(decodeAll("\x1b[1\x1b[B"
                      "b"),
            (std::vector<std::string>{keys::scan(0), keys::down, "b"}));
  // 0xC3 needs a continuation byte and a is none, so the lead byte alone is given up and the a is
  // kept.
  EXPECT_EQ(decodeAll("\xc3"
                      "a"),
            (std::vector<std::string>{keys::scan(0), "a"}));
  // Esc before a carriage return is no Alt key: both come out, each as itself.
  EXPECT_EQ(decodeAll("\x1b\r"), (std::vector<std::string>{keys::esc, keys::enter}));
}

TEST(KeyDecoder, TerminfoSequencesAddToAndOverrideTheBuiltIns) {
  // One decoder serves all four checks, so the added sequences are in force together.
  KeyDecoder decoder;
  decoder.addSequence("\x1b[11;3~", keys::f(9));  // a private form
  decoder.addSequence("\x1b[7~", keys::f(7));     // overrides rxvt's Home
  decoder.addSequence("\x7f", keys::del);         // single bytes are not sequences
  EXPECT_EQ(decodeAll(decoder, "\x1b[11;3~"), std::vector<std::string>{keys::f(9)});
  EXPECT_EQ(decodeAll(decoder, "\x1b[7~"), std::vector<std::string>{keys::f(7)});
  // The built-in F1 must still work, though the private form added above begins with the same
  // bytes up to the 11.
  EXPECT_EQ(decodeAll(decoder, "\x1b[11~"), std::vector<std::string>{keys::f(1)});
  EXPECT_EQ(decodeAll(decoder, "\x7f"), std::vector<std::string>{keys::backspace});
}

TEST(KeyDecoder, TheTerminalsCharsetDecodesTypedTextAndTransliteratesWhatTheCodePageLacks) {
  // A null name only asks for the locale. The answer is copied because a later setlocale call may
  // overwrite the text it points to.
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  // Transliteration follows LC_CTYPE. A failed call leaves the locale as it was, so leaving the
  // test here needs no restoring.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  struct Case {
    const char* codeset;
    std::string typed;
    std::vector<std::string> keys;
  };
  // One character may give several keys: the euro sign becomes E, U and R. In ASCII the two bytes
  // of a UTF-8 é are each invalid, hence two scan(0) before the a.
  const Case cases[] = {
      {"UTF-8", "\xc5\xa0koda \xe2\x80\x93 \xe2\x82\xac",  // Škoda – €
       {"S", "k", "o", "d", "a", " ", "-", " ", "E", "U", "R"}},
      {"UTF-8", "\xe4\xb8\xad!", {keys::scan(0), "!"}},  // 中 has no transliteration
      {"ISO-8859-1", "Citro\xebn Caf\xe9",
       {"C", "i", "t", "r", "o", "\x89", "n", " ", "C", "a", "f", "\x82"}},
      {"ISO-8859-1", "\x1b[A\x1bOP\xbd\r", {keys::up, keys::f(1), "\xab", keys::enter}},
      {"ISO-8859-1", "\x80", {keys::scan(0)}},  // a C1 control, no character
      {"ANSI_X3.4-1968", "\xc3\xa9" "a", {keys::scan(0), keys::scan(0), "a"}},
      {"EUC-JP", "\xa4\xa2\xa1\xf2", {keys::scan(0), "\x9c"}},  // あ, then £
      {"EUC-JP", "\xa4", {keys::scan(0)}},                     // cut off
  };
  for (const Case& c : cases) {
    // The decoder is given the address of charset, so charset is declared first and is destroyed
    // after it.
    Charset charset(c.codeset);
    KeyDecoder decoder(&charset);
    EXPECT_EQ(decodeAll(decoder, c.typed), c.keys) << c.codeset << ": " << hex(c.typed);
  }
  // The locale belongs to the whole process, so later tests would see the change. The loop uses
  // EXPECT, not ASSERT, so a failed row still reaches this line.
  std::setlocale(LC_CTYPE, saved.c_str());
}

TEST(KeyDecoder, AByteOfAWiderCharacterWaitsForTheRest) {
  Charset eucJp("EUC-JP");
  KeyDecoder decoder(&eucJp);
  // The first of the two EUC-JP bytes of £. It must be held like the start of an escape sequence,
  // not reported as invalid.
  decoder.feed("\xa1");
  EXPECT_EQ(decoder.next(), std::nullopt);
  EXPECT_TRUE(decoder.waiting());
  decoder.feed("\xf2");
  // Both bytes now form £, which is 0x9C in code page 437, and nothing is left waiting.
  EXPECT_EQ(decoder.next(), "\x9c");
  EXPECT_FALSE(decoder.waiting());
}

}  // namespace
}  // namespace tanvel
