#pragma once

// Every key of the settings file, declared once: section, key, default and,
// where the program limits it, the range. Every reader of a key, the settings
// dialog included, uses its one default, so the dialog shows the values the
// program runs with.

#include <algorithm>
#include <climits>

namespace quorvex {

struct BoolKey {
    const char *section;
    const char *key;
    bool defaultValue;
};

struct IntKey {
    const char *section;
    const char *key;
    int defaultValue;
    int minimum = INT_MIN;
    int maximum = INT_MAX;

    // A value brought into the range, as a spin box brings a loaded value.
    constexpr int clamp(int value) const { return std::clamp(value, minimum, maximum); }
};

struct TextKey {
    const char *section;
    const char *key;
    const char *defaultValue;
};

// Window placement (pixels).
inline constexpr IntKey kLocateTop{"locate", "top", 1};
inline constexpr IntKey kLocateLeft{"locate", "left", 1};
inline constexpr IntKey kLocateWidth{"locate", "width", 1000};
inline constexpr IntKey kLocateHeight{"locate", "height", 700};
inline constexpr IntKey kPrintLocateTop{"Printlocate", "top", 10};
inline constexpr IntKey kPrintLocateLeft{"Printlocate", "left", 10};
inline constexpr IntKey kPrintLocateWidth{"Printlocate", "width", 630};
inline constexpr IntKey kPrintLocateHeight{"Printlocate", "height", 450};
// Index of 25 %, 50 %, 75 %, 100 %.
inline constexpr IntKey kPrintZoomRatio{"PrintZoom", "ratio", 1, 0, 3};

// Sizes of the splitters the user moves, in pixels from the first part to
// the last joined by commas ("170,830"); absent or unusable: the window's own
// division. The key is the splitter's objectName.
inline constexpr TextKey kMainSplitter{"Splitter", "MainSplitter", ""};
inline constexpr TextKey kSimSplitter{"Splitter", "SimSplitter", ""};
inline constexpr TextKey kIjoRateSplitter{"Splitter", "IjoRateSplitter", ""};
inline constexpr TextKey kIjoRankSplitter{"Splitter", "IjoRankSplitter", ""};
inline constexpr TextKey kIjoUnmovedSplitter{"Splitter", "IjoUnmovedSplitter", ""};
inline constexpr TextKey kDansoSelectedSplitter{"Splitter", "DansoSelectedSplitter", ""};
inline constexpr TextKey kDansoLatestSplitter{"Splitter", "DansoLatestSplitter", ""};
inline constexpr const TextKey *kSplitterKeys[] = {
    &kMainSplitter,       &kSimSplitter,           &kIjoRateSplitter,    &kIjoRankSplitter,
    &kIjoUnmovedSplitter, &kDansoSelectedSplitter, &kDansoLatestSplitter,
};

// Menu toggles.
inline constexpr BoolKey kPrintPreview{"Print", "Preview", false};
inline constexpr BoolKey kPlaySoundError{"PlaySound", "Error", false}; // true: no error beep
inline constexpr BoolKey kIgnoreTrifecta{"Ignore", "srt", true};
inline constexpr BoolKey kNotGetTrifectaOdds{"NotGetOz", "srt", false};
inline constexpr BoolKey kDataListClose{"datalist", "close", false};

// Fetch schedule. Time/First is hhmm (hour 7..12, minute 0..59).
inline constexpr TextKey kTimeFirstSchedule{"Time", "First", "0915"};
inline constexpr int kTimeFirstHourMin = 7;
inline constexpr int kTimeFirstHourMax = 12;
// Odds fetch interval in minutes, two digits ("05"); 1..60.
inline constexpr TextKey kTimeSecond{"Time", "Second", "10"};
inline constexpr int kTimeSecondMin = 1;
inline constexpr int kTimeSecondMax = 60;
inline constexpr IntKey kAutoRdataGet2hasso{"Time", "AutoRdataGet2hasso", 15, 1, 60};
// Odds interval close to the post: most money arrives in the last minutes.
inline constexpr IntKey kAutoRdataGet2Schedule{"Time", "AutoRdataGet2", 2, 1, 60};
inline constexpr IntKey kAutoRdataGet{"Time", "AutoRdataGet", 10, 5, 59};

// Default selected time. Default: 0 by clock time, 1 by minutes before post.
inline constexpr IntKey kSelectTimeDefault{"SelectTime", "Default", 0, 0, 1};
inline constexpr IntKey kSelectTimeHour{"SelectTime", "Hour", 9, 9, 12};
inline constexpr IntKey kSelectTimeMinute{"SelectTime", "Minute", 40, 0, 59};
inline constexpr IntKey kSelectTimeBeforeMin{"SelectTime", "BeforeMin", 30, 3, 60};
inline constexpr IntKey kSelectTimeHowB4newest{"SelectTime", "HowB4newest", 0, 0, 10};

// Analysis thresholds.
inline constexpr IntKey kLeftAsixMax{"LeftAsix", "Max", 50, 20, 100};
inline constexpr IntKey kIjoJisahendo{"IjoSearch", "jisahendo", 200, 10, 1000};
inline constexpr IntKey kIjoNinkihendo{"IjoSearch", "ninkihendo", 3, 1, 17};
inline constexpr IntKey kIjoTFkairi{"IjoSearch", "TFkairi", 130, 10, 1000};
inline constexpr IntKey kIjoTFninkiSa{"IjoSearch", "TFninkiSa", 3, 1, 17};

// Time stamp of the newest file read by the last complete setup-data import,
// stored as "yyyy/mm/dd hh:nn:ss".
inline constexpr TextKey kJvDataGetLastTime{"JvDataGet", "LastTime", ""};

// The data service on this platform. Feed empty means "<base>/Feed".
inline constexpr TextKey kDataServiceFeed{"DataService", "Feed", ""};
inline constexpr TextKey kDataServiceSoftwareId{"DataService", "SoftwareId", "QUORVEX1"};
// Where the user gets the service's client software; empty: none is known
// and nothing is opened.
inline constexpr TextKey kDataServiceDownloadPage{"DataService", "DownloadPage", ""};

} // namespace quorvex
