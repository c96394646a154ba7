/*
 * Names the kinds of finding by which the audit of the list is tallied. The add functions take a
 * kind by reference, the tally knows it again by its address, and the summary later prints its
 * singular or plural after the number. A kind must therefore be passed as the object defined here:
 * a copy with the same words would get a tally of its own. Being inline, each has one address in
 * the whole program.
 */
#pragma once
// The kinds of finding about the list that the summary counts, each with its name for one and
// for more than one.

#include "check/findings.h"

namespace quimbelo {

// The limits in this name and the next are plain text, while the audit compares with kTextMaximum
// and kEntryCountMaximum, so a change of either constant needs a change of words here.
inline constexpr FindingKind kLongLineKind = {"line over 255 bytes", "lines over 255 bytes"};
// Counted once for a list, at the first entry past the limit, however many follow.
inline constexpr FindingKind kUnchosenKind = {"list over 32,767 entries",
                                              "lists over 32,767 entries"};
inline constexpr FindingKind kListEndKind = {"early end of the list", "early ends of the list"};
inline constexpr FindingKind kEmptyListKind = {"empty list", "empty lists"};
// Found only when bytes follow the Ctrl-Z; one that is the file's last byte gives no finding.
inline constexpr FindingKind kCtrlZKind = {"Ctrl-Z before the end", "Ctrl-Zs before the end"};
inline constexpr FindingKind kNoMarkersKind = {"line without markers", "lines without markers"};
inline constexpr FindingKind kMissingMarkerKind = {"missing marker", "missing markers"};
inline constexpr FindingKind kMarkerOrderKind = {"marker out of order", "markers out of order"};
inline constexpr FindingKind kRepeatedMarkerKind = {"repeated marker", "repeated markers"};
inline constexpr FindingKind kDollarKind = {"$ inside a text", "$ inside texts"};
inline constexpr FindingKind kCutKind = {"text cut short or lost", "texts cut short or lost"};
inline constexpr FindingKind kPastFrameKind = {"text past the frame", "texts past the frame"};
inline constexpr FindingKind kRecordKind = {"text cut by the screen file's records",
                                            "texts cut by the screen file's records"};
inline constexpr FindingKind kUtf8Kind = {"text in UTF-8", "texts in UTF-8"};
inline constexpr FindingKind kLatin1Kind = {"text in Latin-1", "texts in Latin-1"};
inline constexpr FindingKind kFailedConversionKind = {"entry that looks like a failed conversion",
                                                      "entries that look like a failed conversion"};
inline constexpr FindingKind kLineFeedKind = {"text with a bare LF", "texts with a bare LF"};
inline constexpr FindingKind kControlKind = {"text with control bytes", "texts with control bytes"};
inline constexpr FindingKind kTabOffCentreKind = {"tab off centre", "tabs off centre"};
inline constexpr FindingKind kTabPastFrameKind = {"tab runs past the frame",
                                                  "tab runs past the frame"};
inline constexpr FindingKind kUtf8HintKind = {"hint to convert the list",
                                              "hints to convert the list"};

}  // namespace quimbelo
