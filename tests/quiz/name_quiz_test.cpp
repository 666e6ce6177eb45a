// The name quiz through the headless front end: the question engine's screens for right and
// wrong answers, hints, refused entries, leaving, and the score with its error review.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "console/random.hpp"
#include "quiz_screens.hpp"

namespace zf::test {
namespace {

// Plays the name quiz from key scripts and checks each stage of a question by the rows it changes.
// Row 1 carries the question number and score, row 9 the entry, row 10 the caret cue, row 11 the
// verdict, and rows 23 and 24 show which keys the quiz is waiting for. Seeds fix the explorers
// asked about, so a script can give a right or a wrong answer on purpose. The last test replays
// the random draws itself and predicts the first question for a range of seeds.
const std::string kLegend = "    (</> = Rtn to Menu)  (@ = Score/Review)   (? = Hint)  + <RETURN>";
const std::string kExitPrompt = "    [/] or [ESC] to Exit or Return to the Menu.";

// The header of question n with the score picture "#.##".
std::string header(int question, const std::string& score) {
  // The number is right-aligned in two columns: 4 becomes " 4", while 10 stays as it is.
  std::string number = std::to_string(question);
  if (number.size() < 2) number = " " + number;
  return " Question " + number +
         "                     |                            Score: " + score;
}

// The bar on row 23 tells the states apart: character 240 for a pause, 223 for an open question,
// underscores for the review offer and the score screen.
void expect_pause(const std::string& screen) {
  EXPECT_EQ(screen_row(screen, 23), glyphs(240, 78));
  EXPECT_EQ(screen_row(screen, 24), std::string(19, ' ') + "Press the <ENTER> Key to Continue");
}

TEST(NameQuiz, IntroductionAndQuestionFrame) {
  // Seed 9: question 1 asks the fourth kind (an event) about Bienville Le Moyne.
  const auto run = run_headless(kPastTitle + "1{SNAP}{ENTER}{SNAP}", {"--seed", "9"});
  // Two {SNAP} marks and the closing screen make three; the other size checks count in the same
  // way.
  ASSERT_EQ(run.screens.size(), 3u);
  const std::string& intro = run.screens[0];
  EXPECT_EQ(screen_row(intro, 1), "              Guess the Name");
  EXPECT_EQ(screen_row(intro, 3),
            "      Information concerning each Explorer will be presented at");
  EXPECT_EQ(screen_row(intro, 4), "  random.  Type in the LAST name of the explorer you select.");
  EXPECT_EQ(screen_row(intro, 5), "  Use  NO  punctuation.");
  EXPECT_EQ(screen_row(intro, 6), std::string(78, '_'));
  expect_pause(intro);

  const std::string& q = run.screens[1];
  EXPECT_EQ(screen_row(q, 1), header(1, "0.00"));
  EXPECT_EQ(screen_row(q, 2), glyphs(205, 78));
  EXPECT_EQ(screen_row(q, 4), "    Which Explorer from Canada was involved in the following?");
  EXPECT_EQ(screen_row(q, 5), "");
  const std::string event = screen_row(q, 6);
  // The seed's event draw is not repeated here, so any of the record's four events is accepted.
  bool of_record_24 = false;
  for (int e = kEvent1; e <= kEvent4; ++e)
    of_record_24 = of_record_24 || event == field_text(24, e);
  EXPECT_TRUE(of_record_24) << event;
  EXPECT_EQ(screen_text(q, 9, 1, 8), "Type in ");
  // Five carets for Moyne: the cue measures the last word of the name, not the whole of "Bienville
  // Le Moyne".
  EXPECT_EQ(screen_row(q, 10), std::string(21, ' ') + "^^^^^");
  EXPECT_EQ(screen_row(q, 23), glyphs(223, 78));
  EXPECT_EQ(screen_row(q, 24), kLegend);
}

TEST(NameQuiz, EditingKeysAfterTheRightAnswerLeaveItRight) {
  // Keys the line editor does not use add nothing, not even an invisible character.
  const auto run = run_headless(into_quiz("1") + "Moyne{HOME}{UP}{END}{DEL}{RIGHT}{ENTER}{SNAP}",
                                {"--seed", "9"});
  ASSERT_EQ(run.screens.size(), 2u);
  // Seven columns are read for five letters, so a stray character on either side of the entry
  // would show.
  EXPECT_EQ(screen_text(run.screens[0], 9, 22, 7), " Moyne ");
  EXPECT_TRUE(is_praise_line(screen_row(run.screens[0], 11).substr(9)))
      << screen_row(run.screens[0], 11);
}

// The odd capitals show that case is ignored in judging but kept on the screen. Colour and mono
// runs differ in attributes alone.
TEST(NameQuiz, RightAnswerIsPraisedBlinkingThenPauses) {
  for (const bool mono : {false, true}) {
    std::vector<std::string> args = {"--seed", "9"};
    if (mono) args.push_back("--mono");
    const auto run = run_headless(into_quiz("1") + "mOYNE{ENTER}{SNAP}{ATTRS}{ENTER}{SNAP}", args);
    ASSERT_EQ(run.screens.size(), 4u);
    const std::string& praised = run.screens[0];
    EXPECT_EQ(screen_text(praised, 9, 22, 7), " mOYNE ");
    EXPECT_EQ(screen_row(praised, 10), "");  // the cue is gone
    // The praise starts at column 10, so the nine blanks of the margin are cut off first.
    const std::string line = screen_row(praised, 11).substr(9);
    EXPECT_TRUE(is_praise_line(line)) << line;
    EXPECT_EQ(screen_text(praised, 11, 1, 9), std::string(9, ' '));
    // The 16 in the colour number turns into the blink bit 0x80: 23 is 16 + 7 and gives 0x87, 31
    // is 16 + 15 and gives 0x8F.
    const int blink = mono ? 0x87 : 0x8F;  // 23 on 0, 31 on 8
    EXPECT_EQ(attribute_at(run.screens[1], 11, 10), blink);
    // The text starts at column 10 and so ends at 9 + size; a line of 8 characters ends at column
    // 17. Checking both ends shows that the whole line blinks.
    EXPECT_EQ(attribute_at(run.screens[1], 11, 9 + static_cast<int>(line.size())), blink);
    // Column 23 holds the first typed letter, which must keep the plain attribute without the
    // blink bit.
    EXPECT_EQ(attribute_at(run.screens[1], 9, 23), mono ? 0x07 : 0x17);
    expect_pause(praised);
    // Index 3 is the closing screen. No key follows the last {SNAP}, so it still shows question 2.
    EXPECT_EQ(screen_row(run.screens[2 + 1], 1), header(2, "1.00"));
  }
}

TEST(NameQuiz, WrongAnswerShowsTheAnswerTonesAndTheReviewOffer) {
  // Seed 1: question 1 is about Juan R Cabrillo, phrasing 2.
  const std::string log = ::testing::TempDir() + "name_quiz_wrong.log";
  // Y takes up the review offer with a single key, without ENTER; the ENTER after it ends the
  // summary's pause.
  const auto run = run_headless(into_quiz("1") + "Leon{ENTER}{SNAP}Y{SNAP}{ENTER}{SNAP}",
                                {"--seed", "1", "--sound", "log:" + log});
  ASSERT_EQ(run.screens.size(), 4u);
  const std::string& wrong = run.screens[0];
  EXPECT_EQ(screen_row(wrong, 4),
            "     Who was the Explorer who was born c1500 and represented Spain");
  EXPECT_EQ(screen_row(wrong, 11), "         ==> The Correct Answer Was Cabrillo");
  // The reproach goes with the phrasing number, so phrasing 2 gives "Too bad".
  EXPECT_EQ(screen_row(wrong, 14), "         Too bad  - Review Question (Y/N) <N>?");
  EXPECT_EQ(screen_row(wrong, 23), std::string(78, '_'));
  EXPECT_EQ(screen_row(wrong, 24), kExitPrompt);

  const std::string& summary = run.screens[1];
  // The summary is drawn below the verdict without clearing it, and its frame covers the offer on
  // row 14.
  EXPECT_EQ(screen_row(summary, 11), "         ==> The Correct Answer Was Cabrillo");
  EXPECT_EQ(screen_row(summary, 13), std::string(79, '+'));
  EXPECT_EQ(screen_text(summary, 14, 1, 80),
            "+ His name was Juan R Cabrillo; Born: c1500 In: Portugal Died: 1543.          + ");
  EXPECT_EQ(screen_row(summary, 22), std::string(79, '+'));
  expect_pause(summary);

  // The wrong answer counts as a question: none right out of one keeps the score at 0.00.
  EXPECT_EQ(screen_row(run.screens[2], 1), header(2, "0.00"));
  EXPECT_EQ(screen_row(run.screens[2], 24), kLegend);

  std::ifstream in(log);
  std::stringstream sound;
  sound << in.rdbuf();
  // The two tones must follow each other directly, the higher first. A search is used because the
  // log may hold other sounds around them.
  EXPECT_NE(sound.str().find("tone 150 Hz 5.0 ticks\ntone 50 Hz 10.0 ticks\n"), std::string::npos)
      << sound.str();
}

// The slash and ESC are named in the exit prompt on row 24, yet here they just lead to the next
// question, as the other keys do.
TEST(NameQuiz, AnyKeyButYAtTheOfferGoesOnAtOnce) {
  for (const std::string key : {"n", "/", "{ESC}", "{UP}", "x"}) {
    const auto run = run_headless(into_quiz("1") + "Leon{ENTER}" + key + "{SNAP}", {"--seed", "1"});
    ASSERT_EQ(run.screens.size(), 2u) << key;
    const std::string& next = run.screens[0];
    EXPECT_EQ(screen_row(next, 1), header(2, "0.00")) << key;
    EXPECT_EQ(screen_row(next, 11), "") << key;
    // Row 13 would hold the top of the summary frame, so an empty row shows that no review was
    // given.
    EXPECT_EQ(screen_row(next, 13), "") << key;
    EXPECT_EQ(screen_row(next, 24), kLegend) << key;
  }
}

TEST(NameQuiz, HintsNeverRepeatTheShownEvent) {
  // Seed 184: question 1 asks about Ponce de Leon and shows one of his events on row 6.
  const auto run = run_headless(into_quiz("1") + repeat("?{ENTER}{SNAP}", 16), {"--seed", "184"});
  ASSERT_EQ(run.screens.size(), 17u);
  const std::string shown_event = screen_row(run.screens[0], 6);
  std::set<std::string> hints;
  for (int i = 0; i < 16; ++i) {
    const std::string& s = run.screens[i];
    // A hint neither uses up the question nor changes the score.
    EXPECT_EQ(screen_row(s, 1), header(1, "0.00"));
    EXPECT_EQ(screen_row(s, 11), "");
    // The box line is 79 columns wide: one border character, seven for the label and 71 more
    // border characters.
    EXPECT_EQ(screen_text(s, 15, 1, 79), glyphs(249, 1) + " Hint: " + glyphs(249, 71));
    EXPECT_EQ(screen_text(s, 17, 1, 79), glyphs(249, 79));
    EXPECT_EQ(screen_text(s, 16, 1, 1), glyphs(249, 1));
    EXPECT_EQ(screen_text(s, 16, 79, 2), glyphs(249, 1) + " ");
    // Columns 2 to 78 lie between the side borders; the padding is then trimmed so that the text
    // can be compared.
    std::string hint = screen_text(s, 16, 2, 77);
    hint.erase(hint.find_last_not_of(' ') + 1);
    EXPECT_NE(hint, shown_event);
    bool of_record_1 = false;
    for (int e = kEvent1; e <= kEvent4; ++e) of_record_1 = of_record_1 || hint == field_text(1, e);
    EXPECT_TRUE(of_record_1) << hint;
    hints.insert(hint);
  }
  EXPECT_GT(hints.size(), 1u);  // every request draws anew
}

// "Leon" would be the right answer, but the question mark behind it wins: a hint appears and
// nothing is judged.
TEST(NameQuiz, AnswerEndingInQuestionMarkIsAHintRequest) {
  const auto run = run_headless(into_quiz("1") + "Leon?{ENTER}{SNAP}leon{ENTER}{SNAP}{ENTER}{SNAP}",
                                {"--seed", "184"});
  ASSERT_EQ(run.screens.size(), 4u);
  EXPECT_EQ(screen_text(run.screens[0], 15, 2, 7), " Hint: ");
  EXPECT_EQ(screen_row(run.screens[0], 11), "");
  // The cue stays, since the question is still open.
  EXPECT_EQ(screen_row(run.screens[0], 10), std::string(21, ' ') + "^^^^");
  EXPECT_TRUE(is_praise_line(screen_row(run.screens[1], 11).substr(9)));
  EXPECT_EQ(screen_row(run.screens[1], 15), "");  // the hint box is blanked when judging
  EXPECT_EQ(screen_row(run.screens[2], 1), header(2, "1.00"));
}

TEST(NameQuiz, PunctuationIsRefusedWithAWarning) {
  // The sign is refused inside the answer, at its end and standing alone.
  for (const std::string typed : {"Le,on", "Leon.", ".", ","}) {
    // The x dismisses the warning and is not typed into the field; "Leon" is then judged as a
    // normal answer.
    const auto run = run_headless(into_quiz("1") + typed + "{ENTER}{SNAP}x{SNAP}Leon{ENTER}{SNAP}",
                                  {"--seed", "184"});
    ASSERT_EQ(run.screens.size(), 4u) << typed;
    const std::string& warned = run.screens[0];
    EXPECT_EQ(screen_row(warned, 24),
              "    No Punctuation, Please." + std::string(32, ' ') + " + [ENTER] .")
        << typed;
    EXPECT_EQ(screen_row(warned, 23), glyphs(223, 78));
    EXPECT_EQ(screen_row(warned, 11), "");
    const std::string& again = run.screens[1];
    EXPECT_EQ(screen_row(again, 24), "") << typed;  // the legend is gone for this question
    EXPECT_EQ(screen_row(again, 23), glyphs(223, 78));
    // From column 22 the 59 columns reach the right edge at column 80, so nothing of the refused
    // entry is left.
    EXPECT_EQ(screen_text(again, 9, 22, 59), std::string(59, ' ')) << typed;
    EXPECT_EQ(screen_row(again, 1), header(1, "0.00"));
    EXPECT_TRUE(is_praise_line(screen_row(run.screens[2], 11).substr(9))) << typed;
  }
}

TEST(NameQuiz, EmptyOrLeadingBlankEntryIsSilentlyAskedAgain) {
  const auto run =
      run_headless(into_quiz("1") + " Leon{ENTER}{SNAP}{ENTER}{SNAP}Leon{ENTER}{SNAP}{ENTER}{SNAP}",
                   {"--seed", "184"});
  ASSERT_EQ(run.screens.size(), 5u);
  // Both the entry with a leading blank and the empty one leave the legend on row 24 in place,
  // whereas a punctuation warning removes it.
  for (int i = 0; i < 2; ++i) {
    const std::string& s = run.screens[i];
    EXPECT_EQ(screen_row(s, 24), kLegend);
    EXPECT_EQ(screen_row(s, 11), "");
    EXPECT_EQ(screen_text(s, 9, 22, 59), std::string(59, ' '));
    EXPECT_EQ(screen_row(s, 10), std::string(21, ' ') + "^^^^");
  }
  EXPECT_TRUE(is_praise_line(screen_row(run.screens[2], 11).substr(9)));
  // The two refused entries were not counted: one right out of one gives 1.00.
  EXPECT_EQ(screen_row(run.screens[3], 1), header(2, "1.00"));
}

// The wrong answer first makes sure that there is a score and an error to review, and still the
// slash leads straight to the menu. Text typed before the slash does not matter.
TEST(NameQuiz, SlashLeavesWithoutTheScoreScreen) {
  for (const std::string typed : {"/", "abc/", "Leon/"}) {
    const auto run =
        run_headless(into_quiz("1") + "Leon{ENTER}n" + typed + "{ENTER}{SNAP}", {"--seed", "1"});
    ASSERT_EQ(run.screens.size(), 2u) << typed;
    EXPECT_EQ(screen_text(run.screens[0], 4, 15, 15), "MAIN QUIZ MENU:") << typed;
  }
}

// The question on the screen has not been answered, so the count is 0 out of 0 and the error list
// is empty.
TEST(NameQuiz, AtTheFirstQuestionNothingIsJudged) {
  const auto run = run_headless(into_quiz("1") + "@{ENTER}{SNAP}Y{SNAP}", {"--seed", "1"});
  ASSERT_EQ(run.screens.size(), 3u);
  const std::string& score = run.screens[0];
  EXPECT_EQ(screen_row(score, 1), "");
  EXPECT_EQ(screen_row(score, 11), "                You got  0  Correct out of  0 .");
  EXPECT_EQ(screen_row(score, 12), "           Do you wish to Review your Errors? (Y/N)");
  EXPECT_EQ(screen_row(score, 23), std::string(78, '_'));
  EXPECT_EQ(screen_row(score, 24), kExitPrompt);
  // An empty error list: yes shows nothing more.
  EXPECT_EQ(screen_text(run.screens[1], 4, 15, 15), "MAIN QUIZ MENU:");
}

TEST(NameQuiz, ScoreCountsJudgedQuestionsAndReviewsTheWrongOne) {
  // Seed 311: Ponce de Leon, then Wilson P Hunt, then Meriwether Lewis (answered wrong).
  const auto run = run_headless(
      into_quiz("1") +
          "Leon{ENTER}{ENTER}Hunt{ENTER}{ENTER}zz{ENTER}n{SNAP}abc@{ENTER}{SNAP}Y{SNAP}"
          "{ENTER}{SNAP}",
      {"--seed", "311"});
  ASSERT_EQ(run.screens.size(), 5u);
  // Two right out of three is 0.666..., shown rounded as 0.67.
  EXPECT_EQ(screen_row(run.screens[0], 1), header(4, "0.67"));
  // The "abc" before the @ is not judged, and the open question 4 stays out of the count, so the
  // total is 3.
  EXPECT_EQ(screen_row(run.screens[1], 11), "                You got  2  Correct out of  3 .");
  const std::string& review = run.screens[2];
  EXPECT_EQ(screen_row(review, 11), "                You got  2  Correct out of  3 .");
  // The typed Y is echoed behind the prompt, which stays above the summary.
  EXPECT_EQ(screen_row(review, 12), "           Do you wish to Review your Errors? (Y/N) Y");
  EXPECT_EQ(screen_text(review, 14, 3, 61),
            "His name was Meriwether Lewis; Born: 1774 In: USA Died: 1809.");
  expect_pause(review);
  EXPECT_EQ(screen_text(run.screens[3], 4, 15, 15), "MAIN QUIZ MENU:");
}

TEST(NameQuiz, ReviewShowsEveryWrongExplorerRepeatsIncluded) {
  // Seed 9: Bienville Le Moyne, then Ponce de Leon twice, all answered wrong.
  const auto run = run_headless(into_quiz("1") + repeat("zz{ENTER}n", 3) +
                                    "@{ENTER}{SNAP}y{SNAP}{ENTER}{SNAP}{ENTER}{SNAP}{ENTER}{SNAP}",
                                {"--seed", "9"});
  // Five {SNAP} marks and the closing screen. Each of the three summaries ends in its own pause
  // and needs an ENTER.
  ASSERT_EQ(run.screens.size(), 6u);
  EXPECT_EQ(screen_row(run.screens[0], 11), "                You got  0  Correct out of  3 .");
  const std::string names[] = {"Bienville Le Moyne", "Ponce de Leon", "Ponce de Leon"};
  for (int i = 0; i < 3; ++i) {
    const std::string& s = run.screens[1 + i];
    // "His name was " has 13 characters, so the width read is 13 plus the length of the name.
    EXPECT_EQ(screen_text(s, 14, 3, 13 + static_cast<int>(names[i].size())),
              "His name was " + names[i])
        << i;
    EXPECT_EQ(screen_row(s, 13), std::string(79, '+'));
    // The reviews come in the order of the mistakes, and an explorer missed twice is shown twice.
    expect_pause(s);
    // The first summary stands under the score lines, later ones on an empty screen.
    EXPECT_EQ(screen_row(s, 11).empty(), i > 0) << i;
  }
  const std::string& leon = run.screens[2];
  EXPECT_EQ(screen_text(leon, 14, 3, 61),
            "His name was Ponce de Leon; Born: c1460 In: Spain Died: 1521.");
  EXPECT_EQ(screen_text(leon, 15, 3, 53), "Represented Spain; Date of US Activity: 1512-13; 1521");
  EXPECT_EQ(screen_text(leon, 16, 2, 77), std::string(77, ' '));
  EXPECT_EQ(screen_text(leon, 17, 3, 47), "***  During his active period he was known for:");
  // The raw bytes of the marks go through shown() before they are compared with the recorded
  // screen.
  const int marks[] = {175, '>', 240, 247};
  const char ends[] = {';', ';', ';', '.'};
  for (int e = 0; e < 4; ++e) {
    const std::string line =
        shown(std::string{static_cast<char>(marks[e]), ' '}) + field_text(1, kEvent1 + e) + ends[e];
    // The mark, the blank after it and the end sign add 3 to the event. The width is counted from
    // the raw event and not from line, which has been through shown().
    const int length = 3 + static_cast<int>(field_text(1, kEvent1 + e).size());
    EXPECT_EQ(screen_text(leon, 18 + e, 2, length), line) << e;
  }
  EXPECT_EQ(screen_text(run.screens[4], 4, 15, 15), "MAIN QUIZ MENU:");
}

// The first question replays the engine's draws in order: record, variant, phrasing, the
// builder's event (fourth kind only), then the answer label.
TEST(NameQuiz, FirstQuestionFollowsTheDrawOrder) {
  const char* kLabels[] = {"Choice: ", "Answer: ", "Response: "};
  // The reproach depends on the phrasing and takes no draw of its own, so the replay below has
  // none for it.
  const char* kWords[] = {"Wrong", "Too bad", "Woops!", "You've go to be kidding."};
  const char* kStarts[2][4] = {{"This Explorer from", " Who was the Explorer who was born",
                                "Who was the Explorer,", "Which Explorer from"},
                               {"Name the Explorer who worked", " Who was the Explorer who died",
                                "Name the Explorer who was active", "Born in"}};
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    // A second generator with the quiz's seed yields the same numbers, provided that it is asked
    // for them in the same order.
    Random r(seed);
    // Scales a fraction to the records 1 to 45; 0.5 gives floor(22.5) = 22 and so record 23.
    const int record = 1 + static_cast<int>(std::floor(45 * r.next()));
    const int variant = r.pick(2);
    const int phrasing = r.pick(4);
    // The event may be drawn for phrasing 4 alone; an extra draw for the others would shift the
    // label's draw after it.
    const int event = phrasing == 4 ? r.pick(4) : 0;
    const int label = r.pick(3);
    const auto run =
        run_headless(into_quiz("1") + "zz{ENTER}{SNAP}", {"--seed", std::to_string(seed)});
    ASSERT_EQ(run.screens.size(), 2u);
    const std::string& s = run.screens[0];
    const std::string name = field_text(record, kName);
    EXPECT_EQ(screen_row(s, 11),
              "         ==> The Correct Answer Was " + name.substr(name.rfind(' ') + 1))
        << seed;
    // Each label is padded to 13 columns, so the entry starts at column 23 whatever label was
    // drawn: "Choice: " gets 5 blanks, "Response: " gets 3.
    EXPECT_EQ(screen_row(s, 9), std::string("Type in ") + kLabels[label - 1] +
                                    std::string(13 - std::strlen(kLabels[label - 1]), ' ') + " zz")
        << seed;
    EXPECT_EQ(screen_row(s, 14),
              std::string(9, ' ') + kWords[phrasing - 1] + "  - Review Question (Y/N) <N>?")
        << seed;
    const std::string start = kStarts[variant - 1][phrasing - 1];
    // Comparing just the start is enough to tell the eight wordings apart.
    EXPECT_EQ(screen_text(s, 4, 5, static_cast<int>(start.size())), start) << seed;
    if (phrasing == 4) {
      EXPECT_EQ(screen_row(s, 6), field_text(record, kEvent1 + event - 1)) << seed;
    }
  }
}

}  // namespace
}  // namespace zf::test
