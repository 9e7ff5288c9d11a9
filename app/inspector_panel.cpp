/*
 * Lays the inspector out as boxes and text labels, and turns presses and wheel turns on it back
 * into model calls. Measure derives the geometry from the screen size for Draw and Press alike, so
 * a press lands on the row drawn there. Coordinates grow upwards: Draw starts at the panel's top
 * and subtracts a row height per line. Draw also stores where the selected entity's lines lie and
 * how far they are scrolled, and Wheel reads that to choose what to scroll, so wheel handling
 * follows the last Draw.
 */
#include "app/inspector_panel.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace ck::app {
namespace {

// Opaque: the game's own labels must not show through the lines.
const Color kBackground{0.04f, 0.06f, 0.09f, 1.0f};
const Color kRule{0.30f, 0.36f, 0.45f, 1.0f};
const Color kSelectedRow{0.18f, 0.36f, 0.62f, 0.95f};
const Color kHeader{0.55f, 0.80f, 1.00f, 1.0f};
const Color kText{0.93f, 0.93f, 0.93f, 1.0f};
const Color kDim{0.55f, 0.57f, 0.60f, 1.0f};
const Color kValue{1.00f, 0.92f, 0.55f, 1.0f};
const Color kDelivery{0.75f, 0.95f, 0.75f, 1.0f};

// Rows left for each part once the headers have theirs.
struct Split {
    int tree = 1;
    int components = 1;
    int deliveries = 1;
};

// Shares the rows out with integer division: deliveries get a quarter, the tree 9/20 of what is
// left, the components the remainder. A total of 35 leaves a rest of 31, split into 7, 10 and 14.
// The floors keep a part from vanishing: a rest of 3 gives 2, 1 and 1.
Split SplitRows(int total) {
    const int rest = std::max(3, total - 4);  // title and three headers
    Split s;
    s.deliveries = std::clamp(rest / 4, 2, 16);
    s.tree = std::max(1, (rest - s.deliveries) * 9 / 20);
    s.components = std::max(1, rest - s.deliveries - s.tree);
    return s;
}

}  // namespace

Rect InspectorPanel::Area(Vector2 screen) {
    return Measure(screen).area;
}

InspectorPanel::Metrics InspectorPanel::Measure(Vector2 screen) {
    Metrics m;
    // Bigger on big screens (a 4K monitor), never smaller than a phone's.
    m.scale = std::clamp(std::floor(std::min(screen.x, screen.y) / 720.0f), 1.0f, 2.0f);
    m.row = 18.0f * m.scale;
    m.font = 14.0f * m.scale;
    m.pad = 8.0f * m.scale;
    const float margin = 6.0f * m.scale;
    // Below the launcher's back button (12 + 44 pixels from the top).
    const float top = screen.y - 64.0f * m.scale;
    // A phone held upright has little width to spare but needs more of it for the lines.
    const float share = screen.y > screen.x ? 0.46f : 0.36f;
    // On 1280x720 the share is 460.8, capped to 460; on 720x1280 it is 331.2 and stays. The outer
    // min comes last, so a very narrow screen still keeps both margins.
    const float width = std::min(std::clamp(screen.x * share, 260.0f * m.scale, 460.0f * m.scale),
                                 screen.x - 2.0f * margin);
    const float bottom = margin;
    m.area = Rect(margin, bottom, std::max(0.0f, width), std::max(0.0f, top - bottom));
    // Draw repeats this row count, and the two must agree or presses would map to the wrong rows.
    // At 1280x720, (650 - 16) / 18 gives 35.
    const int total = static_cast<int>((m.area.height - 2.0f * m.pad) / m.row);
    m.treeRows = SplitRows(total).tree;
    m.treeTop = m.area.YMax() - m.pad - 2.0f * m.row;
    return m;
}

gpu::OverlayDrawing InspectorPanel::Draw(InspectorModel& model, Vector2 screen) {
    const Metrics m = Measure(screen);
    gpu::OverlayDrawing d;
    if (m.area.width <= 0.0f || m.area.height <= 0.0f)
        return d;
    d.boxes.push_back({m.area, kBackground});
    const int total = static_cast<int>((m.area.height - 2.0f * m.pad) / m.row);
    const Split split = SplitRows(total);
    // Comes before ScrollOffset is read, because a new page size can move the scroll.
    model.SetPageRows(split.tree);

    const float left = m.area.x + m.pad;
    const float width = m.area.width - 2.0f * m.pad;
    float y = m.area.YMax() - m.pad;
    // Writes at the current y and leaves it there; the caller steps y down, which lets an arrow
    // and a name share one row.
    auto line = [&](float indent, std::string text, const Color& color) {
        gpu::OverlayLabel label;
        label.topLeft = Vector2(left + indent, y);
        label.text = std::move(text);
        label.color = color;
        label.fontSize = m.font;
        label.maxWidth = std::max(0.0f, width - indent);
        d.labels.push_back(std::move(label));
    };

    // A thin line over a part's header.
    auto rule = [&] {
        d.boxes.push_back({Rect(m.area.x + m.pad, y - m.scale, width, m.scale), kRule});
    };
    line(0.0f, "Inspector (F2)", kHeader);
    y -= m.row;

    // The tree.
    const std::vector<InspectorRow>& rows = model.Rows();
    line(
        0.0f,
        fmt::format("Entities ({} shown{})", rows.size(),
                    model.ScrollOffset() > 0 || static_cast<int>(rows.size()) > split.tree
                        ? fmt::format(", {}-{}", model.ScrollOffset() + 1,
                                      std::min<int>(rows.size(), model.ScrollOffset() + split.tree))
                        : ""),
        kHeader);
    y -= m.row;
    const int selected = model.SelectedRow();
    const float indentStep = 12.0f * m.scale;
    // A short tree leaves its rows to the components.
    const int treeShown = std::clamp(static_cast<int>(rows.size()), 1, split.tree);
    for (int i = 0; i < treeShown; ++i) {
        const int index = model.ScrollOffset() + i;
        if (index < static_cast<int>(rows.size())) {
            const InspectorRow& row = rows[index];
            if (index == selected) {
                d.boxes.push_back(
                    {Rect(m.area.x + 2.0f, y - m.row, m.area.width - 4.0f, m.row), kSelectedRow});
            }
            const float indent = static_cast<float>(row.depth) * indentStep;
            if (row.hasChildren)
                line(indent, row.collapsed ? "\u25B6" : "\u25BC", kDim);
            line(indent + indentStep, row.name.empty() ? "(no name)" : row.name,
                 row.active ? kText : kDim);
        }
        y -= m.row;
    }

    // The selected entity, scrolled by the wheel when its lines do not fit.
    const Entity* entity = model.Selected();
    struct Line {
        std::string text;
        const Color* color;
        bool indented;
    };
    std::vector<Line> lines;
    if (entity) {
        std::string summary = model.SelectedSummary();
        std::size_t start = 0;
        // A trailing line break adds no empty line. When end is npos the count given to substr is
        // merely too large, and substr stops at the end of the text.
        while (start < summary.size()) {
            const std::size_t end = summary.find('\n', start);
            lines.push_back({summary.substr(start, end - start), &kDim, false});
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        for (const InspectorComponent& c : model.SelectedComponents()) {
            lines.push_back({c.enabled ? c.type : c.type + " (disabled)", &kText, false});
            for (const InspectorField& f : c.fields) {
                std::size_t from = 0;
                std::string text = f.name + ": ";
                // Runs at least once, so a field with an empty value still shows its name. Further
                // lines of a value are indented in place of the name.
                while (true) {
                    const std::size_t end = f.value.find('\n', from);
                    lines.push_back({text + f.value.substr(from, end - from), &kValue, true});
                    if (end == std::string::npos)
                        break;
                    from = end + 1;
                    text = "    ";
                }
            }
        }
    }
    // Tree and details together use a fixed number of rows, so the deliveries keep their place.
    // With 4 entities, 10 tree rows and 14 component rows, this is 14 + 10 - 4 = 20.
    const int detailRows = split.components + split.tree - treeShown;
    // A new selection starts at its first line. The comparison is by path, so the same entity
    // found again after a scene rebuild keeps its scroll.
    if (model.SelectedPath() != detailFor_) {
        detailFor_ = model.SelectedPath();
        detailScroll_ = 0;
    }
    const int lineCount = static_cast<int>(lines.size());
    // Must follow the reset. It also trims what Wheel added, since Wheel checks just the lower
    // end: 30 lines in 20 rows allow 0 to 10.
    detailScroll_ = std::clamp(detailScroll_, 0, std::max(0, lineCount - detailRows));
    rule();
    std::string header = entity ? entity->GetName() : "Nothing selected";
    if (lineCount > detailRows) {
        header += fmt::format("   lines {}-{} of {} (wheel)", detailScroll_ + 1,
                              std::min(lineCount, detailScroll_ + detailRows), lineCount);
    }
    line(0.0f, header, kHeader);
    y -= m.row;
    detailTop_ = y;
    for (int i = 0; i < detailRows; ++i) {
        const int index = detailScroll_ + i;
        if (index < lineCount)
            line(lines[index].indented ? indentStep : 0.0f, lines[index].text, *lines[index].color);
        y -= m.row;
    }
    detailBottom_ = y;

    // The last deliveries, newest last, two lines each.
    rule();
    line(0.0f, "Last wired deliveries", kHeader);
    y -= m.row;
    const auto& deliveries = model.Deliveries();
    const int shown = std::min<int>(deliveries.size(), split.deliveries / 2);
    for (int i = static_cast<int>(deliveries.size()) - shown;
         i < static_cast<int>(deliveries.size()); ++i) {
        const TracedDelivery& t = deliveries[i];
        std::string source = t.source;
        if (!t.event.empty())
            source += "." + t.event;
        if (t.value)
            source += "(" + *t.value + ")";
        line(0.0f, fmt::format("{}: {}", t.frame, source), kDelivery);
        y -= m.row;
        line(indentStep,
             t.skipped
                 ? fmt::format("\u2192 (gone) {}.{}({}) skipped", t.target, t.operation, t.argument)
                 : fmt::format("\u2192 {}.{}({})", t.target, t.operation, t.argument),
             t.skipped ? kDim : kText);
        y -= m.row;
    }
    if (deliveries.empty()) {
        line(0.0f, "none yet", kDim);
    }
    return d;
}

// True for a press anywhere on the panel, headers and blank rows included, though only tree rows
// react to it.
bool InspectorPanel::Press(InspectorModel& model, Vector2 point, Vector2 screen) {
    const Metrics m = Measure(screen);
    if (!m.area.Contains(point))
        return false;
    const float below = m.treeTop - point.y;
    // The distance under the first row's top edge: 40 at a row height of 18 is the third row
    // shown, plus the scroll. A short tree draws fewer rows than treeRows, and the size check
    // below ignores presses past its end.
    if (below >= 0.0f && below < m.row * static_cast<float>(m.treeRows)) {
        const int index = model.ScrollOffset() + static_cast<int>(below / m.row);
        const std::vector<InspectorRow>& rows = model.Rows();
        if (index < static_cast<int>(rows.size())) {
            // A copy, because Rows() refers to the model's own vector and SetCollapsed takes the
            // path by reference: the path must last even if the model rebuilds its rows during the
            // call.
            const InspectorRow row = rows[index];
            const float arrowLeft =
                m.area.x + m.pad + static_cast<float>(row.depth) * 12.0f * m.scale;
            // The target reaches a little left of the arrow and ends where the name starts: at
            // scale 1 and depth 2, x from 34 up to 50.
            const bool onArrow = row.hasChildren && point.x >= arrowLeft - 4.0f * m.scale &&
                                 point.x < arrowLeft + 12.0f * m.scale;
            if (onArrow)
                model.SetCollapsed(row.path, !row.collapsed);
            else
                model.Select(row.entity.TryGet());
        }
    }
    return true;
}

// Turns are rounded to whole rows, so 0.1 of a notch (0.3 rows) scrolls nothing, while the panel
// still claims the turn.
bool InspectorPanel::Wheel(InspectorModel& model, Vector2 point, float notches, Vector2 screen) {
    if (!Area(screen).Contains(point))
        return false;
    // Away from the user moves up, three rows a notch: the selected entity's lines where
    // they were last drawn, else the tree.
    const int rows = -static_cast<int>(std::round(notches * 3.0f));
    // Both bounds are 0 until the first Draw, so the tree takes the wheel until then.
    if (point.y <= detailTop_ && point.y > detailBottom_)
        detailScroll_ = std::max(0, detailScroll_ + rows);  // the next Draw clamps it
    else
        model.Scroll(rows);
    return true;
}

}  // namespace ck::app
