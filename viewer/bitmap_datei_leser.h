#pragma once
// Reads an uncompressed Windows BMP file with a 40-byte info header as a packed DIB (header,
// colour table, rows). Everything is checked before memory is taken or bits are read.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows.h"

// Dolbana's string ids.
inline constexpr int kTxtDateiNichtOeffnen = 3000;
inline constexpr int kTxtKeinWin30Format = 3001;
inline constexpr int kTxtZuWenigSpeicher = 3003;
inline constexpr int kTxtFreigabeFehler = 3004;
inline constexpr int kTxtDibSchliessen = 3005;
inline constexpr int kTxtNichtGeladen = 3007;
inline constexpr int kTxtKomprimiert = 3008;
inline constexpr int kTxtDolbana = 3009;

// Largest picture side and bits that are read.
inline constexpr int32_t kMaxBildSeite = 16384;
inline constexpr uint64_t kMaxBildBytes = 256u * 1024u * 1024u;

struct TGelesenesBild {
    BITMAPINFOHEADER kopf{};          // image size and colours used filled in
    std::vector<uint8_t> dib;         // header, colour table, rows
    std::vector<uint8_t> farbtabelle; // header and a colour table of 2^bits entries
    uint32_t farben = 0;              // entries of the colour table in dib
    const uint8_t* Bits() const { return dib.data() + sizeof(BITMAPINFOHEADER) + 4 * farben; }
};

// 0 and the picture on success, else the string id of the reason (3000, 3001, 3007, 3008).
int LeseBitmapDatei(const std::string& pfad, TGelesenesBild& bild);
