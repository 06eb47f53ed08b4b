#pragma once
// The conversations of the stages: for each of the four characters 128 lines of messages and the
// texts they show.
#include <array>
#include <cstdint>

constexpr int EVENT_MESSAGE_CHARACTERS = 4;
constexpr int EVENT_MESSAGE_RECORDS = 128;
constexpr int MESSAGE_TEXT_LINES = 144;

// One line of a conversation; the lines of one message id follow one another in table order.
struct EventMessageEntry {
  uint16_t messageId;
  uint16_t textIndex;  // into the character's row of MessageTextTable
  int32_t duration;    // frames the line stays
  int32_t skippable;   // only the low byte counts: the line can be skipped, the message cancelled
  int32_t portraitSlot;
  int32_t portraitSprite;
  float portraitX;  // from the message position
};
static_assert(sizeof(EventMessageEntry) == 24);

using EventMessageRow = std::array<EventMessageEntry, EVENT_MESSAGE_RECORDS>;
using MessageTextRow = std::array<const char*, MESSAGE_TEXT_LINES>;

// Shift-JIS lines, NUL-terminated, at most 95 bytes; every pointer is set.
extern const std::array<MessageTextRow, EVENT_MESSAGE_CHARACTERS> MessageTextTable;
extern const std::array<EventMessageRow, EVENT_MESSAGE_CHARACTERS> EventMessageTable;
