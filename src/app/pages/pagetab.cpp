/*
 * Holds the analysis tabs' PageTab descriptors in repaint order in a function-local static array,
 * so the returned span stays valid for the program's lifetime.
 */
#include "pages/pagetab.h"

#include "pages/anomalypage.h"
#include "pages/changepage.h"
#include "pages/chartpage.h"
#include "pages/gappage.h"
#include "pages/simulationpage.h"

#include <array>

namespace quorvex::app {

std::span<const PageTab *const> analysisTabs()
{
    static const std::array<const PageTab *, 5> tabs = {&ChartPage::kTab, &SimulationPage::kTab, &AnomalyPage::kTab,
                                                        &GapPage::kTab, &ChangePage::kTab};
    return tabs;
}

} // namespace quorvex::app
