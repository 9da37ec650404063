// The bookkeeping of the outputs played on, fed the compositor's events as
// they come: an output is played on once it is named, its player stopped
// when its global goes, and nothing else starts or stops.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "saver/wayland/OutputRoster.h"

namespace {

// What the players would do: each start and stop, in order.
struct Players {
    OutputRoster roster;
    std::vector<std::string> log;

    void Add(uint32_t global) { roster.Add(global); }
    void Name(uint32_t global, const std::string& name) {
        if (const auto started = roster.Name(global, name)) {
            log.push_back("start " + *started);
        }
    }
    void Remove(uint32_t global) {
        if (const auto stopped = roster.Remove(global)) {
            log.push_back("stop " + *stopped);
        }
    }
};

TEST(OutputRoster, StartsEachOutputOnceNamedAndStopsOnlyTheRemovedOne) {
    Players p;
    p.Add(38);
    p.Add(41);
    EXPECT_TRUE(p.log.empty()) << "started before its name arrived";
    p.Name(38, "HEADLESS-1");
    p.Name(41, "HEADLESS-2");
    p.Add(44);
    p.Name(44, "HDMI-A-1");
    p.Remove(41);
    EXPECT_EQ(p.log, (std::vector<std::string>{"start HEADLESS-1", "start HEADLESS-2",
                                               "start HDMI-A-1", "stop HEADLESS-2"}));
    EXPECT_EQ(p.roster.Played(),
              (std::map<uint32_t, std::string>{{38, "HEADLESS-1"}, {44, "HDMI-A-1"}}));
}

TEST(OutputRoster, RepeatedAndStrayEventsStartAndStopNothing) {
    Players p;
    p.Add(7);
    p.Name(7, "DP-1");
    p.log.clear();
    p.Add(7);           // announced again
    p.Name(7, "DP-1");  // named again
    p.Name(9, "DP-9");  // never announced
    p.Remove(12);       // never announced
    p.Add(13);
    p.Remove(13);  // gone before its name
    p.Name(13, "DP-3");
    EXPECT_TRUE(p.log.empty()) << p.log.front();
    EXPECT_EQ(p.roster.Played(), (std::map<uint32_t, std::string>{{7, "DP-1"}}));
}

TEST(OutputRoster, AnOutputPluggedAgainUnderItsNameStartsAnew) {
    Players p;
    p.Add(5);
    p.Name(5, "DP-1");
    p.Remove(5);
    p.Add(6);
    p.Name(6, "DP-1");
    p.Remove(5);  // the old global's removal told twice stops nothing more
    EXPECT_EQ(p.log, (std::vector<std::string>{"start DP-1", "stop DP-1", "start DP-1"}));
    EXPECT_EQ(p.roster.Played(), (std::map<uint32_t, std::string>{{6, "DP-1"}}));
}

}  // namespace
