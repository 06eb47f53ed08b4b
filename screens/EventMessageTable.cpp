/*
 * Builds, at compile time, one row of message records and one row of texts for each character's
 * script. Both builders place script line k by fixed offsets, record 58 + k and text 77 + k, and
 * the record stores that text index, so the two tables must be changed together. A static_assert
 * checks every script against the row sizes and the text length before the tables are made.
 */
#include "screens/EventMessageTable.h"

#include <span>
#include <string>

#include "screens/EventDialogue.h"

namespace {

// Records 0 to 57 of every row are one test line with id 0; the conversations follow.
constexpr int FIRST_MESSAGE_RECORD = 58;
constexpr int FIRST_MESSAGE_TEXT = 77;
constexpr uint16_t PLACEHOLDER_TEXT = 0;
constexpr const char* PLACEHOLDER_LINE = "テスト用メッセージ";
constexpr const char* NO_LINE = "";

constexpr int32_t SKIPPABLE_DURATION = 240;
constexpr int32_t UNSKIPPABLE_DURATION = 120;
constexpr int32_t PORTRAIT_SPRITE = 1;
constexpr int32_t HERO_PORTRAIT_SLOT = 12;    // the chosen character's talk picture
constexpr int32_t RIVAL_PORTRAIT_SLOT = 27;   // the stage's talk picture
constexpr int32_t SECOND_PORTRAIT_SLOT = 28;  // the second talk picture of stages 4 to 6
constexpr float HERO_PORTRAIT_X = -64.0f;
constexpr float OTHER_PORTRAIT_X = 64.0f;
constexpr size_t TEXT_CAPACITY = 95;  // bytes a drawn text holds before its terminator

// The position in this array is the character index of both tables.
constexpr std::span<const DialogueLine> SCRIPTS[EVENT_MESSAGE_CHARACTERS] = {dialogue::SORA, dialogue::YUNNA,
                                                                             dialogue::ARISA, dialogue::THETA};

// The text limit is the tighter one: 128 - 58 leaves room for 70 records, but 144 - 77 for only 67
// texts. Length is counted in bytes, so a two-byte character counts twice.
constexpr bool ScriptFits(std::span<const DialogueLine> script) {
  if (FIRST_MESSAGE_RECORD + script.size() > EVENT_MESSAGE_RECORDS) return false;
  if (FIRST_MESSAGE_TEXT + script.size() > MESSAGE_TEXT_LINES) return false;
  for (const DialogueLine& line : script)
    if (std::char_traits<char>::length(line.text) > TEXT_CAPACITY) return false;
  return true;
}

// A speaker who is neither Hero nor Rival gets the second portrait slot.
constexpr EventMessageEntry Entry(uint16_t id, uint16_t text, bool skippable, Speaker speaker) {
  const int32_t slot = speaker == Speaker::Hero    ? HERO_PORTRAIT_SLOT
                       : speaker == Speaker::Rival ? RIVAL_PORTRAIT_SLOT
                                                   : SECOND_PORTRAIT_SLOT;
  return EventMessageEntry{id,
                           text,
                           skippable ? SKIPPABLE_DURATION : UNSKIPPABLE_DURATION,
                           skippable ? 1 : 0,
                           slot,
                           PORTRAIT_SPRITE,
                           speaker == Speaker::Hero ? HERO_PORTRAIT_X : OTHER_PORTRAIT_X};
}

// Records after the script's last line keep the zeros of the initial row, including a duration of
// 0.
constexpr EventMessageRow BuildEntries(std::span<const DialogueLine> script) {
  EventMessageRow row{};
  for (int r = 0; r < FIRST_MESSAGE_RECORD; ++r) row[r] = Entry(0, PLACEHOLDER_TEXT, false, Speaker::Hero);
  for (size_t k = 0; k < script.size(); ++k) {
    const DialogueLine& line = script[k];
    row[FIRST_MESSAGE_RECORD + k] = Entry(line.messageId, static_cast<uint16_t>(FIRST_MESSAGE_TEXT + k),
                                          IsSkippableMessage(line.messageId), line.speaker);
  }
  return row;
}

constexpr MessageTextRow BuildTexts(std::span<const DialogueLine> script) {
  MessageTextRow row{};
  // A value-initialised row holds null pointers; this loop gives every unused index an empty
  // string instead.
  for (const char*& text : row) text = NO_LINE;
  row[PLACEHOLDER_TEXT] = PLACEHOLDER_LINE;
  for (size_t k = 0; k < script.size(); ++k) row[FIRST_MESSAGE_TEXT + k] = script[k].text;
  return row;
}

static_assert(ScriptFits(dialogue::SORA) && ScriptFits(dialogue::YUNNA) && ScriptFits(dialogue::ARISA) &&
              ScriptFits(dialogue::THETA));

}  // namespace

// The header's extern declaration gives these constants external linkage. Without that include a
// constexpr object would be local to this file and other files could not link to it.
constexpr std::array<MessageTextRow, EVENT_MESSAGE_CHARACTERS> MessageTextTable = {
    BuildTexts(SCRIPTS[0]), BuildTexts(SCRIPTS[1]), BuildTexts(SCRIPTS[2]), BuildTexts(SCRIPTS[3])};

constexpr std::array<EventMessageRow, EVENT_MESSAGE_CHARACTERS> EventMessageTable = {
    BuildEntries(SCRIPTS[0]), BuildEntries(SCRIPTS[1]), BuildEntries(SCRIPTS[2]), BuildEntries(SCRIPTS[3])};
