#pragma once
// What the simulated register holds and sends: sample content, the same on
// every run, so a test knows what the PC must receive.
//
//  20, 21  one data file of file type 1 in record mode (the sample table's
//          "PLU code, signed price, name, status bits": 20 bytes a record):
//          a header frame "/HDR1/" with the descriptor, then data frames of
//          up to 24 records with record number, count and last flag; or,
//          counted, the file of type 160 (30 bytes a record, 16 a frame)
//  50      text lines "REGISTER LINE n"
//  90      data blocks: a 6-character block number, then one 89-byte record
//  99      the model record: 4 bytes, then the model name (6 characters)
//  F0      call records: blocks of "S", two "0" and an "E" record, each
//          with 21 bytes of call data
// Every frame is given as its data, in the register form (two upper-case
// hexadecimal digits a byte) where the line carries bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace regsim {

struct ContentSettings {
    int fields = 80;        // FLD_MAX: the descriptor is fields + 9 bytes
    int records = 3;        // records (20, 21), lines (50) or blocks (90)
    std::string model = "Kestrin";
    bool counted = false;   // 20, 21: the counted file in place of the sample file
};

// Whether the register answers the command with data of its own.
bool registerSends(int code);

// The data of the frames the register sends for code, in order, each made
// when it is asked for: a file of any record count costs neither memory nor
// time before its first frame goes out.
class RegisterFrames {
public:
    RegisterFrames(int code, ContentSettings settings);
    std::size_t size() const { return m_count; }
    std::string operator[](std::size_t index) const;

private:
    int m_code;
    ContentSettings m_settings;
    std::size_t m_count;
};

// The sample file's descriptor: file type 1 in record mode, field sizes 4, 3, 12, 1.
std::vector<std::uint8_t> sampleDescriptor(int fields);
// Record index (from 0) of the sample file, register form (40 characters).
std::string sampleRecord(int index);
// The counted file's descriptor: file type 160, one field of 30 bytes.
std::vector<std::uint8_t> countedDescriptor(int fields);
// Record index (from 0) of the counted file, register form (60 characters).
// The records come in runs of 1, 2 and 3 records, over and over: a run's
// first record holds 28 bytes of digits (the record's number) and, in its
// last two bytes, low byte first, the number of records in the run; the
// others hold 30 characters of text ("TEXT" and the record's number).
std::string countedRecord(int index);
// Line index (from 0) of command 50.
std::string sampleLine(int index);

// The frames of call block index (from 0): markers S, 0, 0, E.
std::vector<std::string> callBlockFrames(int index);

} // namespace regsim
