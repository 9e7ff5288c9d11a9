/*
 * Turns the analytics logs of a data folder into totals, prints them as text and, on request,
 * writes them as an HTML page of charts. RunAnalytics picks the folder and SummarizeAnalytics
 * reads the sent log and the outbox into one AnalyticsSummary, with Count adding up each event.
 * Both formatters work from that finished summary alone, so the text and the page agree on their
 * totals. Names and results come out of the logs, so they go through Printable before display, and
 * through Escape as well when they enter the page.
 */
#include "app/analytics_command.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iostream>
#include <set>

#include "engine/sdk/analytics_reporter.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/file_io.hpp"

namespace ck::app {

namespace {

using sdk::AnalyticsRecord;
using sdk::AnalyticsReporter;

// A missing parameter and one that holds another type both come back as an empty string, which
// Count files under "(none)".
std::string StringParam(const AnalyticsRecord& e, const char* name) {
    if (const auto* v = e.params.Find(name))
        if (const auto* s = std::get_if<std::string>(v))
            return *s;
    return {};
}

// Adds one event to the totals. It does not look for duplicates, so the caller must pass each
// event only once.
void Count(AnalyticsSummary& s, const AnalyticsRecord& e) {
    ++s.perName[e.name];
    // Zero in firstWall means "no time yet", so events without a positive time are left out and
    // the first real one is taken as it is. Times 500, 300 and 900 give first 300 and last 900.
    if (e.wall > 0) {
        s.firstWall = s.firstWall == 0 ? e.wall : std::min(s.firstWall, e.wall);
        s.lastWall = std::max(s.lastWall, e.wall);
    }
    // Only these names feed the level and ad totals; any other event still counts in perName
    // above.
    if (e.name == "level_start") {
        ++s.levelsStarted;
    } else if (e.name == "level_finish") {
        const std::string result = StringParam(e, "result");
        ++s.finishedByResult[result.empty() ? "(none)" : result];
        // The time is kept only when it is stored as a 32-bit integer, so levelTimes can hold
        // fewer entries than there are finished levels.
        if (const auto* t = e.params.Find("time"))
            if (const auto* seconds = std::get_if<std::int32_t>(t))
                s.levelTimes.push_back(*seconds);
    } else if (e.name == "video_ads_available") {
        ++s.adsAvailable;
    } else if (e.name == "video_ads_started") {
        ++s.adsStarted;
    } else if (e.name == "video_ads_watch") {
        const std::string result = StringParam(e, "result");
        ++s.watchedByResult[result.empty() ? "(none)" : result];
        // Other results stay visible in watchedByResult but do not raise adsWatched.
        if (result == "watched")
            ++s.adsWatched;
    }
}

// Takes milliseconds since 1970 and drops the part below a second. The text is in UTC, so it reads
// the same whatever the time zone of the machine.
std::string Wall(std::int64_t ms) {
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &tm);
    return text;
}

// Makes text fit for both HTML content and quoted attributes. The ampersand is replaced in the
// same single pass as the rest, so the entities written here are not escaped a second time.
std::string Escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                // The cast matters where char is signed: without it the bytes of UTF-8 letters
                // would be negative, count as below 0x20 and turn into question marks.
                out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
        }
    }
    return out;
}

// Names may come from any program that wrote the folder: shown printable and not endless.
std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 60))
        out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c);
    // The limit counts bytes of the input, so a cut name comes out as 60 bytes plus the three
    // dots.
    return text.size() > 60 ? out + "..." : out;
}

// Largest count first. The map hands its rows over sorted by name and the sort is stable, so equal
// counts stay in name order and the output is the same on each run.
std::vector<std::pair<std::string, std::int64_t>> ByCount(
    const std::map<std::string, std::int64_t>& counts) {
    std::vector<std::pair<std::string, std::int64_t>> rows(counts.begin(), counts.end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return rows;
}

// Whole values lose their decimals: 42.0 gives "42 s" and 42.5 gives "42.5 s". The half comes from
// a median of two middle times.
std::string FormatSeconds(double seconds) {
    return seconds == static_cast<double>(static_cast<std::int64_t>(seconds))
               ? fmt::format("{} s", static_cast<std::int64_t>(seconds))
               : fmt::format("{:.1f} s", seconds);
}

// A horizontal bar chart: one row per (label, value).
std::string BarChart(const std::string& title,
                     const std::vector<std::pair<std::string, std::int64_t>>& rows,
                     const char* color) {
    const int rowHeight = 26, labelWidth = 220, barWidth = 380;
    // An empty chart still gets the height of one row, 34 + 26 = 60, which leaves room for the
    // "none" text at y 48.
    const int height = 34 + rowHeight * static_cast<int>(std::max<std::size_t>(rows.size(), 1));
    // Starting at 1 keeps the division below from dividing by zero when there are no rows or all
    // values are zero.
    std::int64_t top = 1;
    for (const auto& r : rows)
        top = std::max(top, r.second);
    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\" role=\"img\">"
        "<text x=\"0\" y=\"18\" class=\"t\">{}</text>",
        labelWidth + barWidth + 80, height, Escape(title));
    if (rows.empty())
        svg += "<text x=\"0\" y=\"48\" class=\"l\">none</text>";
    int y = 34;
    for (const auto& [label, value] : rows) {
        // Bars are scaled to the largest value of this chart: with a top of 200, a value of 50
        // gets 50 / 200 * 380 = 95 pixels.
        const int w =
            static_cast<int>(static_cast<double>(value) / static_cast<double>(top) * barWidth);
        // The label is shortened before it is escaped; the other way round, the cut could fall
        // inside an entity. A bar is at least 2 pixels wide, so a zero still shows, and the number
        // is placed from that same width.
        svg += fmt::format(
            "<text x=\"{}\" y=\"{}\" class=\"l\" text-anchor=\"end\">{}</text>"
            "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" rx=\"4\" fill=\"{}\"/>"
            "<text x=\"{}\" y=\"{}\" class=\"v\">{}</text>",
            labelWidth - 8, y + 17, Escape(Printable(label)), labelWidth, y + 3, std::max(w, 2),
            rowHeight - 6, color, labelWidth + std::max(w, 2) + 6, y + 17, value);
        y += rowHeight;
    }
    return svg + "</svg>";
}

// Level times as columns of 10 % of the longest, with the median marked.
std::string TimeChart(const AnalyticsSummary& s) {
    // The columns share the 620 pixels between the left margin of 40 and a right margin of 20,
    // which makes each 62 wide.
    const int width = 680, height = 200, left = 40, bottom = 170, buckets = 10;
    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\" role=\"img\">"
        "<text x=\"0\" y=\"18\" class=\"t\">Level time (s), median {}</text>",
        width, height + 20, Escape(FormatSeconds(s.medianLevelTime)));
    if (s.levelTimes.empty())
        return svg + "<text x=\"0\" y=\"48\" class=\"l\">no finished levels</text></svg>";
    // max_element needs at least one entry, which the return above ensures. The floor of 1 keeps
    // the scale positive when every time is zero.
    const std::int32_t longest =
        std::max(1, *std::max_element(s.levelTimes.begin(), s.levelTimes.end()));
    std::vector<int> counts(buckets, 0);
    // Dividing by longest + 1 keeps the longest time below index 10. With a longest time of 59, a
    // time of 30 goes to 300 / 60 = column 5 and 59 to 590 / 60 = column 9. The clamp puts a
    // negative time in the first column.
    for (std::int32_t t : s.levelTimes)
        ++counts[static_cast<std::size_t>(std::clamp(t * buckets / (longest + 1), 0, buckets - 1))];
    const int top = std::max(1, *std::max_element(counts.begin(), counts.end()));
    const double column = (width - left - 20) / static_cast<double>(buckets);
    for (int i = 0; i < buckets; ++i) {
        // The fullest column is 130 pixels high, so it ends at y 40, below the title. The floor of
        // 1 on top avoids a division by zero.
        const double h = counts[static_cast<std::size_t>(i)] / static_cast<double>(top) * 130.0;
        svg += fmt::format(
            "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"#3b82f6\"/>"
            "<text x=\"{:.1f}\" y=\"{}\" class=\"l\" text-anchor=\"middle\">{}</text>",
            left + i * column + 2, bottom - h, column - 4, h, left + (i + 0.5) * column,
            bottom + 18, (longest + 1) * i / buckets);
    }
    // Uses the same longest + 1 scale as the columns, so the line falls where its time belongs: a
    // median of 30 with a longest time of 59 gives 40 + 0.5 * 620 = 350, the left edge of column
    // 5.
    const double mx = left + s.medianLevelTime / (longest + 1) * (width - left - 20);
    svg += fmt::format(
        "<line x1=\"{0:.1f}\" y1=\"30\" x2=\"{0:.1f}\" y2=\"{1}\" stroke=\"#ef4444\" "
        "stroke-width=\"3\" stroke-dasharray=\"6 4\"/>",
        mx, bottom);
    return svg + "</svg>";
}

}  // namespace

// An event is known by its session and sequence number together, since a sequence number alone may
// occur in more than one session.
AnalyticsSummary SummarizeAnalytics(const std::filesystem::path& folder) {
    AnalyticsSummary s;
    s.folder = folder;
    std::set<std::pair<std::string, std::int64_t>> seen;
    std::set<std::string> sessions;
    // The sent log goes first, so an event found in both files counts as sent and its copy in the
    // outbox is skipped. Swapping the order would report it as waiting.
    for (const bool sentLog : {true, false}) {
        const auto file =
            folder / (sentLog ? AnalyticsReporter::kSentFile : AnalyticsReporter::kOutboxFile);
        for (const AnalyticsRecord& e : AnalyticsReporter::ReadLog(file)) {
            if (!seen.emplace(e.session, e.seq).second)
                continue;
            (sentLog ? s.sent : s.waiting) += 1;
            sessions.insert(e.session);
            Count(s, e);
        }
    }
    s.sessions = static_cast<std::int64_t>(sessions.size());
    if (!s.levelTimes.empty()) {
        // Sorts a copy, so levelTimes keeps the order in which the events were read.
        std::vector<std::int32_t> times = s.levelTimes;
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        // An even number of times takes the mean of the two middle ones: 10, 20, 30, 45 gives 25.
        // Dividing by 2.0 keeps the half.
        s.medianLevelTime = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
    }
    return s;
}

std::string FormatAnalyticsText(const AnalyticsSummary& s) {
    std::string out = fmt::format("Analytics in {}\n", s.folder.string());
    out += fmt::format("  {} events: {} sent, {} waiting to be sent; {} session{}\n", s.Total(),
                       s.sent, s.waiting, s.sessions, s.sessions == 1 ? "" : "s");
    // Ends here without events, so no tables full of zeros follow.
    if (s.Total() == 0)
        return out + "  nothing reported yet\n";
    // Events may all lack a time, and then there is no span to print.
    if (s.firstWall > 0)
        out += fmt::format("  from {} to {}\n", Wall(s.firstWall), Wall(s.lastWall));
    out += "\nEvents\n";
    for (const auto& [name, count] : ByCount(s.perName))
        out += fmt::format("  {:<28} {:>7}\n", Printable(name), count);
    // Finished levels have no counter of their own; their number is the sum over all results,
    // "(none)" included.
    std::int64_t finished = 0;
    for (const auto& [result, count] : s.finishedByResult)
        finished += count;
    // The widths differ to make up for the length of the words, so the numbers end in the same
    // text column.
    out += fmt::format("\nLevels\n  started {:>7}\n  finished {:>6}", s.levelsStarted, finished);
    if (finished > 0) {
        std::string parts;
        for (const auto& [result, count] : ByCount(s.finishedByResult))
            parts += fmt::format("{}{} {}", parts.empty() ? "" : ", ", Printable(result), count);
        out += "   (" + parts + ")";
    }
    out += "\n";
    if (!s.levelTimes.empty())
        out += fmt::format("  median level time {}\n", FormatSeconds(s.medianLevelTime));
    out += fmt::format("\nRewarded video\n  available {:>5}\n  started {:>7}\n  watched {:>7}\n",
                       s.adsAvailable, s.adsStarted, s.adsWatched);
    return out;
}

std::string FormatAnalyticsHtml(const AnalyticsSummary& s) {
    std::int64_t finished = 0;
    for (const auto& [result, count] : s.finishedByResult)
        finished += count;
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<title>casualkit analytics</title><style>"
        "body{font-family:sans-serif;margin:24px;background:#f8fafc;color:#0f172a}"
        ".cards{display:flex;gap:12px;flex-wrap:wrap}.card{background:#fff;border-radius:10px;"
        "padding:12px 18px;box-shadow:0 1px 3px #0002}.card b{display:block;font-size:28px}"
        "section{background:#fff;border-radius:10px;padding:14px;margin-top:16px;"
        "box-shadow:0 1px 3px #0002}.t{font:bold 15px sans-serif}.l{font:13px sans-serif}"
        ".v{font:bold 13px sans-serif}</style></head><body>\n";
    html += fmt::format("<h1>Analytics</h1><p>{}</p>\n", Escape(s.folder.string()));
    html += "<div class=\"cards\">";
    // The median card shows a dash when no time was recorded, so that case is not mistaken for a
    // median of zero seconds.
    const std::pair<const char*, std::string> cards[] = {
        {"events", std::to_string(s.Total())},
        {"sent", std::to_string(s.sent)},
        {"waiting", std::to_string(s.waiting)},
        {"sessions", std::to_string(s.sessions)},
        {"levels started", std::to_string(s.levelsStarted)},
        {"levels finished", std::to_string(finished)},
        {"median level time", s.levelTimes.empty() ? "-" : FormatSeconds(s.medianLevelTime)},
        {"ads watched", std::to_string(s.adsWatched)}};
    for (const auto& [label, value] : cards)
        html += fmt::format("<div class=\"card\">{}<b>{}</b></div>", label, Escape(value));
    html += "</div>\n";
    html +=
        "<section>" + BarChart("Events per name", ByCount(s.perName), "#6366f1") + "</section>\n";
    // Started and finished share one chart and so one scale, which lets their bars be compared;
    // the results below are scaled on their own.
    html += "<section>" +
            BarChart("Levels", {{"started", s.levelsStarted}, {"finished", finished}}, "#10b981") +
            BarChart("Finished by result", ByCount(s.finishedByResult), "#f59e0b") + "</section>\n";
    html += "<section>" + TimeChart(s) + "</section>\n";
    html +=
        "<section>" +
        BarChart(
            "Rewarded video",
            {{"available", s.adsAvailable}, {"started", s.adsStarted}, {"watched", s.adsWatched}},
            "#ec4899") +
        "</section>\n</body></html>\n";
    return html;
}

// Returns the exit code of the command: 1 when the folder does not exist, otherwise 0.
int RunAnalytics(const AnalyticsOptions& options) {
    const std::filesystem::path folder =
        options.dataDir.empty() ? DataFolder::Resolve() : std::filesystem::path(options.dataDir);
    // A missing log counts as empty, so without this check a mistyped folder would look like one
    // with nothing reported.
    if (!std::filesystem::is_directory(folder)) {
        std::cerr << "casualkit: no data folder at " << folder.string() << "\n";
        return 1;
    }
    const AnalyticsSummary summary = SummarizeAnalytics(folder);
    std::cout << FormatAnalyticsText(summary);
    if (!options.html.empty()) {
        WriteTextFileAtomic(options.html, FormatAnalyticsHtml(summary));
        std::cout << "\nWrote " << options.html << "\n";
    }
    return 0;
}

}  // namespace ck::app
