// Shared by the planner's Qt tests: blocks and plans written as text, the plan the planner's look is measured
// and pictured on, and a planner window shown on a plan. What each test does with the window is its own.
#pragma once

#include "app/plan_table_view.h"
#include "app/planner_window.h"
#include "app/qt_text.h"
#include "cidr/block_text.h"
#include "cidr/written_block.h"
#include "plan/edit.h"

#include <QApplication>
#include <QScrollBar>
#include <QtTest>

#include <initializer_list>
#include <memory>
#include <string_view>

namespace kestrin::testing {

inline cidr::AnyBlock block(std::string_view text)
{
    return std::get<cidr::WrittenBlock>(cidr::read_any_block(text, cidr::PlainAddress::single_address)).block;
}

inline QString text_of(cidr::AnyBlock any)
{
    return to_qstring(std::visit([](auto b) { return cidr::block_text(b); }, any));
}

// A plan made by edits that must all apply.
inline plan::Plan plan_of(std::initializer_list<plan::Edit> edits)
{
    plan::Plan plan;
    for (const plan::Edit& edit : edits) {
        const plan::Outcome outcome = plan::apply(plan, edit);
        if (const auto* refusal = std::get_if<plan::Refusal>(&outcome))
            qFatal("%s", refusal->reason.c_str());
    }
    return plan;
}

// An office's plan, as the look tests measure it and the user guide pictures it: a root with its summary,
// two named parents whose bars show their names, leaves in each of the twelve named colours and in two
// custom ones (a light and a dark), notes, rows left free, and leaves three levels deep.
inline plan::Plan office_plan()
{
    using plan::NamedColour;
    plan::Plan plan = plan_of({ plan::AddRoot { block("10.0.0.0/20") },
        plan::SetName { block("10.0.0.0/20"), "总部网络" }, plan::Divide { block("10.0.0.0/20") },
        plan::DivideTo { block("10.0.0.0/21"), 24 }, plan::Divide { block("10.0.8.0/21") },
        plan::DivideTo { block("10.0.8.0/22"), 24 }, plan::Divide { block("10.0.12.0/22") },
        plan::Divide { block("10.0.14.0/23") }, plan::DivideTo { block("10.0.15.0/24"), 26 },
        plan::SetName { block("10.0.0.0/21"), "办公楼" }, plan::SetName { block("10.0.8.0/22"), "数据中心" },
        plan::SetNote { block("10.0.4.0/24"), "访客隔离\n限速 20 Mbit/s" },
        plan::SetNote { block("10.0.9.0/24"), "主从复制" } });
    struct Leaf {
        std::string_view cidr;
        std::string_view name;
        plan::Colour colour;
    };
    const Leaf leaves[] = {
        { "10.0.0.0/24", "一层办公", NamedColour::red },
        { "10.0.1.0/24", "二层办公", NamedColour::orange },
        { "10.0.2.0/24", "三层办公", NamedColour::yellow },
        { "10.0.3.0/24", "会议室", NamedColour::green },
        { "10.0.4.0/24", "无线访客", NamedColour::teal },
        { "10.0.5.0/24", "打印机", NamedColour::cyan },
        { "10.0.6.0/24", "门禁与监控", NamedColour::blue },
        { "10.0.8.0/24", "服务器", NamedColour::indigo },
        { "10.0.9.0/24", "数据库", NamedColour::purple },
        { "10.0.10.0/24", "存储", NamedColour::pink },
        { "10.0.11.0/24", "管理网", NamedColour::brown },
        { "10.0.12.0/23", "实验室", NamedColour::grey },
        { "10.0.14.0/24", "VPN", plan::Colour::custom({ 0x5b, 0x8d, 0xef }) },
        { "10.0.15.0/26", "点对点链路", plan::Colour::custom({ 0x1e, 0x29, 0x3b }) },
    };
    for (const Leaf& leaf : leaves) {
        const bool applied = std::holds_alternative<plan::Change>(
                                 plan::apply(plan, plan::SetName { block(leaf.cidr), std::string(leaf.name) }))
            && std::holds_alternative<plan::Change>(
                plan::apply(plan, plan::SetColour { block(leaf.cidr), leaf.colour }));
        if (!applied)
            qFatal("the office plan refused a label of %s", leaf.cidr.data());
    }
    return plan;
}

// The first row of a block.
inline std::size_t row_of(const plan::Plan& plan, std::string_view text)
{
    return plan.rows_of(*plan.find(block(text))).first;
}

// A planner window on a plan, shown with every column and every row in sight (the window grows past what
// it takes at first, which a small screen limits), the divisions at their width.
inline std::unique_ptr<PlannerWindow> show_planner(plan::Plan plan)
{
    auto window = make_planner_window(plan::Document(std::move(plan)));
    window->show();
    // The divisions take their width on the turn after the rows are laid out, and each growth may show more.
    for (int round = 0; round < 3; ++round) {
        QApplication::processEvents();
        const PlanTableView& rows = window->rows();
        window->resize(window->width() + rows.horizontalScrollBar()->maximum(),
            window->height() + rows.verticalScrollBar()->maximum());
    }
    QApplication::processEvents();
    return window;
}

} // namespace kestrin::testing
