/*
 * Opens one numbered entry of a sound archive and plays it through a reader chosen by the entry's
 * codec. WarReadEntry finds the directory record and moves the file to the entry's data;
 * WarCreateReader then passes the handle to the function that builds the matching reader.
 * CWarFileReader forwards sample access to that inner reader and answers loop questions from the
 * directory record. The handle moves along this path, and a step that fails closes it.
 */
#include "sslib2/CWarFileReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "sslib2/CAcmWavFileReader.h"
#include "sslib2/COggFileReader.h"
#include "sslib2/CPlainWavFileReader.h"

using sslib2::CFileHandle;
using sslib2::CWaveReader;

namespace {

bool ReadU32(CFileHandle& file, uint32_t& value) {
  uint8_t bytes[4];
  uint32_t got = 0;
  if (!file.Read(bytes, 4, &got) || got != 4) {
    return false;
  }
  // The lowest byte comes first: 2C 01 00 00 gives 300.
  value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
          (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return true;
}

// Bytes between the file pointer and the end of the file.
uint64_t BytesLeft(const CFileHandle& file) {
  uint64_t size = 0;
  // A pointer beyond the end gives 0; the unsigned subtraction would otherwise wrap to a huge
  // count.
  if (!file.Size(size) || size < file.Position()) {
    return 0;
  }
  return size - file.Position();
}

// The wave header of a codec 0 or 1 entry: format block and sample-data size, the file left at the
// first sample byte. The sample size is cut to the bytes the file holds.
bool ReadWaveHeader(CFileHandle& file, const WarEntry& entry, std::vector<uint8_t>& format, uint32_t& dataStart,
                    uint32_t& sampleSize) {
  uint32_t formatSize = 0;
  if (!ReadU32(file, formatSize) || !ReadU32(file, sampleSize)) {
    return false;
  }
  // Checked before the block is allocated, so a damaged size cannot demand a huge amount of
  // memory.
  if (formatSize > WAR_MAX_FORMAT_BYTES || formatSize > BytesLeft(file)) {
    return false;
  }
  format.assign(formatSize, 0);
  uint32_t got = 0;
  if (formatSize > 0 && (!file.Read(format.data(), formatSize, &got) || got != formatSize)) {
    return false;
  }
  // The 8 bytes are the two size fields just read: data offset 1000 and a 16-byte format block put
  // the samples at 1024. Readers keep the start in 32 bits, so a larger one is refused.
  const uint64_t start = static_cast<uint64_t>(entry.dataOffset) + 8 + formatSize;
  if (start > 0xFFFFFFFFu) {
    return false;
  }
  dataStart = static_cast<uint32_t>(start);
  sampleSize = static_cast<uint32_t>(std::min<uint64_t>(sampleSize, BytesLeft(file)));
  return true;
}

}  // namespace

// The file must stand at its start, because the header is read from the current position while the
// record is sought by absolute offset. The caller's entry is written only when every step has
// succeeded, and it may be null.
bool WarReadEntry(CFileHandle& file, int32_t index, WarEntry* entry) {
  uint8_t magic[4];
  uint32_t got = 0;
  if (!file.Read(magic, 4, &got) || got != 4 || std::memcmp(magic, "war ", 4) != 0) {
    return false;
  }
  uint32_t headerLength = 0;
  uint32_t count = 0;
  uint32_t stride = 0;
  if (!ReadU32(file, headerLength) || !ReadU32(file, count) || !ReadU32(file, stride)) {
    return false;
  }
  if (index < 0 || static_cast<uint32_t>(index) >= count) {
    return false;
  }
  // The header length counts from byte 8, behind the magic and the length field. With length 8 and
  // stride 24, record 3 lies at 8 + 8 + 72 = 88.
  const uint32_t recordOffset = 8 + headerLength + static_cast<uint32_t>(index) * stride;
  if (!file.SetPosition(recordOffset)) {
    return false;
  }
  uint8_t record[sizeof(WarEntry)];
  if (!file.Read(record, sizeof(record), &got) || got != sizeof(record)) {
    return false;
  }
  WarEntry read;
  // Copied as raw bytes, so the packed layout of WarEntry must match the record in the file, byte
  // order included.
  std::memcpy(&read, record, sizeof(read));
  if (!file.SetPosition(read.dataOffset)) {
    return false;
  }
  if (entry != nullptr) {
    *entry = read;
  }
  return true;
}

std::unique_ptr<CWaveReader> WarCreateReader(const WarEntry& entry, CFileHandle&& file) {
  // Only the low byte selects the codec: flags 0x102 mean Ogg with the long flag set.
  switch (entry.flags & WAR_CODEC_MASK) {
    case WAR_CODEC_PCM:
      return WarCreatePlainReader(std::move(file), entry);
    case WAR_CODEC_ACM:
      return WarCreateAcmReader(std::move(file), entry);
    case WAR_CODEC_OGG:
      return WarCreateOggReader(std::move(file), entry);
    default:
      file.Close();
      return nullptr;
  }
}

std::unique_ptr<CWaveReader> WarCreatePlainReader(CFileHandle&& file, const WarEntry& entry) {
  auto reader = std::make_unique<sslib2::CPlainWavFileReader>();
  std::vector<uint8_t> format;
  uint32_t dataStart = 0;
  uint32_t sampleSize = 0;
  // The block may be longer than PCMWAVEFORMAT, in which case the extra bytes are ignored; a
  // shorter one would make the copy below read past its end.
  if (!ReadWaveHeader(file, entry, format, dataStart, sampleSize) || format.size() < sizeof(sslib2::PCMWAVEFORMAT)) {
    file.Close();
    return nullptr;
  }
  sslib2::PCMWAVEFORMAT pcm;
  std::memcpy(&pcm, format.data(), sizeof(pcm));
  // No close is needed here, since Open closes the handle itself when it refuses.
  if (!reader->Open(std::move(file), pcm, dataStart, sampleSize)) {
    return nullptr;
  }
  return reader;
}

std::unique_ptr<CWaveReader> WarCreateAcmReader(CFileHandle&& file, const WarEntry& entry) {
  auto reader = std::make_unique<sslib2::CAcmWavFileReader>();
  std::vector<uint8_t> format;
  uint32_t dataStart = 0;
  uint32_t sampleSize = 0;
  if (!ReadWaveHeader(file, entry, format, dataStart, sampleSize)) {
    file.Close();
    return nullptr;
  }
  // The whole format block goes along with its size, not just the PCM part that the plain reader
  // takes.
  if (!reader->Open(std::move(file), format.data(), static_cast<uint32_t>(format.size()), dataStart, sampleSize)) {
    return nullptr;
  }
  return reader;
}

std::unique_ptr<CWaveReader> WarCreateOggReader(CFileHandle&& file, const WarEntry& entry) {
  auto reader = std::make_unique<sslib2::COggFileReader>();
  FileRegion region;
  region.base = entry.dataOffset;
  // Measured before the handle is moved away in the next step. Ogg entries take their size from
  // the directory record, while wave entries use the one in their own header.
  region.size = static_cast<uint32_t>(std::min<uint64_t>(entry.dataSize, BytesLeft(file)));
  region.file = std::move(file);
  if (!reader->Open(std::move(region))) {
    return nullptr;
  }
  return reader;
}

namespace sslib2 {

CWarFileReader::~CWarFileReader() { Close(); }

bool CWarFileReader::Open(const std::string& archiveName, int32_t index) {
  if (IsOpen()) {
    return false;
  }
  CFileHandle file;
  if (!file.OpenRead(archiveName)) {
    return false;
  }
  if (!WarReadEntry(file, index, &entry)) {
    file.Close();
    return false;
  }
  // The record stays in place after Close or a failed creation, so the loop getters still answer
  // from it.
  inner = WarCreateReader(entry, std::move(file));
  return inner != nullptr;
}

void CWarFileReader::Close() {
  if (inner) {
    inner->Close();
    inner.reset();
  }
}

bool CWarFileReader::IsOpen() const { return inner && inner->IsOpen(); }

bool CWarFileReader::Read(void* destination, uint32_t bytes, uint32_t* delivered) {
  return inner ? inner->Read(destination, bytes, delivered) : false;
}

bool CWarFileReader::Seek(uint32_t frame) { return inner ? inner->Seek(frame) : false; }

uint32_t CWarFileReader::Tell() { return inner ? inner->Tell() : 0; }

// Without an inner reader there is nothing to read, which counts as the end.
bool CWarFileReader::IsEOF() const { return inner ? inner->IsEOF() : true; }

PCMWAVEFORMAT CWarFileReader::GetFormat() const { return inner ? inner->GetFormat() : PCMWAVEFORMAT{}; }

uint32_t CWarFileReader::GetLength() const { return inner ? inner->GetLength() : 0; }

// An end that is not after the start means the loop runs to the end of the sound: start 1000, end
// 0 and length 5000 give 5000.
uint32_t CWarFileReader::GetLoopEnd() const { return entry.loopEnd > entry.loopStart ? entry.loopEnd : GetLength(); }

}  // namespace sslib2
