// The breakdown of a resource's merchant prices: the factors that move them, by text.
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/Localization.h"
#include "game/eco/PriceList.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "ui/pages/PageParts.h"
#include "ui/pages/TradeMenuPage.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"

#include <cctype>

namespace vhui {

using namespace glimmerix::ui;

namespace {

// These are palette entries, not colour values: factorColorEntry returns one of them and
// factorText turns it into a colour through pages::colorRgb.
constexpr int FavourableColour = 8;
constexpr int UnfavourableColour = 11;
constexpr int NeutralColour = 7;

// Works on its own copy of the text, byte by byte. A name such as mod_merchant_buy_tradegoods
// becomes MOD_MERCHANT_BUY_TRADEGOODS, the form collectPriceModifiers puts after "T_" to get the
// text key.
std::string upperCased(std::string text)
{
    for (char& c : text) {
        // std::toupper is undefined for negative values other than EOF, and a plain char may be
        // negative for bytes above 127, so the cast to unsigned char has to come first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Drops a factor of exactly 1, which would change nothing in the product, so the table has rows
// just for what moves the price.
void enter(TradeMenuPage::FactorMap& map, const std::string& text, float factor)
{
    if (factor != 1.0f) {
        map.emplace(text, factor);
    }
}

TextWidget* factorText(const std::string& text, int style, float factor, int direction)
{
    cocos2d::FontStyle font = pages::fontStyle(style);
    font.color = pages::colorRgb(factorColorEntry(factor, direction));
    auto* widget = makeWidget<TextWidget>();
    widget->setFontStyle(font);
    widget->setText(text);
    return widget;
}

} // namespace

// Takes the factors from the modifier set in three steps (the plain names, the resource itself,
// the groups that contain it) and then one from the dynamic prices. The caller gives the prefixes
// and text keys, so buying and selling share this code. Without a game, a modifier set or a
// resource the modifier part is skipped, and the result may be empty.
TradeMenuPage::FactorMap
TradeMenuPage::collectPriceModifiers(game::GameInstance* game, const game::eco::Resource* resource,
                                     const std::vector<std::string>& plainNames,
                                     const std::string& resourcePrefix, const std::string& resourceText,
                                     const std::string& groupPrefix, const std::string& groupText)
{
    FactorMap factors;
    const game::ModifierSet* modifiers = game ? game->getModifiers() : nullptr;
    if (modifiers && resource) {
        // A plain modifier's text has no parameter, so its key is entered as it stands; the texts
        // further down are localised here because a resource or group name must be filled in.
        for (const std::string& name : plainNames) {
            enter(factors, "T_" + upperCased(name), modifiers->getValue(name));
        }
        // The modifier's name is the prefix followed by the id: for buying, an id of "wood" reads
        // "mod_merchant_buy_resource_wood".
        enter(factors,
              qvutil::Localization::getTextWithParameters({{"RESOURCE", resource->getName()}}, resourceText),
              modifiers->getValue(resourcePrefix + resource->getId()));
        // The search doesn't stop at the first match, so a resource that belongs to several groups
        // gets the factor of each of them.
        for (const game::eco::ResourceGroup* group : game::eco::ResourceGroup::getAll()) {
            if (!group->contains(resource)) {
                continue;
            }
            enter(factors,
                  qvutil::Localization::getTextWithParameters({{"RESOURCE_GROUP", group->getDisplayName()}},
                                                              groupText),
                  modifiers->getValue(groupPrefix + group->getId()));
        }
    }
    // Stands outside the modifier check, so the dynamic factor still counts when the game has no
    // modifier set.
    const game::eco::PriceList* prices = game ? game->getPriceList() : nullptr;
    if (prices && prices->getDynamicPrices()) {
        enter(factors, "T_STATISTICS_MENU_SUBCATEGORY_TRADE_LASTTRADES",
              prices->getDynamicPrices()->getFactor(resource));
    }
    return factors;
}

// The plain names serve twice, as the modifier looked up and, upper-cased, as the text key, so
// renaming one also needs a matching text.
TradeMenuPage::FactorMap TradeMenuPage::getBuyPriceModifiers(game::GameInstance* game,
                                                             const game::eco::Resource* resource)
{
    return collectPriceModifiers(game, resource, {ResearchBuyModifier, "mod_merchant_buy_tradegoods"},
                                 "mod_merchant_buy_resource_", "T_MOD_MERCHANT_BUYPRICE_RESOURCE",
                                 "mod_merchant_buy_resource_group_",
                                 "T_MOD_MERCHANT_BUYPRICE_RESOURCE_GROUP");
}

TradeMenuPage::FactorMap TradeMenuPage::getSellPriceModifiers(game::GameInstance* game,
                                                              const game::eco::Resource* resource)
{
    return collectPriceModifiers(game, resource, {ResearchSellModifier, "mod_merchant_sell_tradegoods"},
                                 "mod_merchant_sell_resource_", "T_MOD_MERCHANT_SELLPRICE_RESOURCE",
                                 "mod_merchant_sell_resource_group_",
                                 "T_MOD_MERCHANT_SELLPRICE_RESOURCE_GROUP");
}

// Shows a factor by its distance from 1: 1.25 gives 0.25 and so "+25%", and exactly 1 gives "+0%".
// The plus is added here, while the sign of a negative change, as for 0.8, is left to the
// formatter.
std::string formatFactorPercent(float factor)
{
    const float change = factor - 1.0f;
    return (change >= 0.0f ? "+" : "") +
           glimmerix::NumberFormatter::getInstance()->formatDecimal(double(change) * 100.0, 0) + "%";
}

// Direction 1 means buying; the sell table passes 0. For a factor of 1.2, buying compares true
// with true and gives the unfavourable entry, while selling compares false with true and gives the
// favourable one. For 0.8 the two results swap.
int factorColorEntry(float factor, int direction)
{
    if (factor == 1.0f) {
        return NeutralColour;
    }
    const bool rises = factor > 1.0f;
    // Paying more (buy) or earning less (sell) is unfavourable.
    return (direction == 1) == rises ? UnfavourableColour : FavourableColour;
}

TableLayoutWidget* createPriceModifierTable(const std::string& titleKey,
                                            const TradeMenuPage::FactorMap& factors, int direction)
{
    auto* table = makeWidget<TableLayoutWidget>();
    table->setHorizontalAlignment(AlignFill);
    // Cells are matched to columns by name, so these names must equal the keys set in the rows
    // below.
    table->addColumn(TableLayoutWidget::Column("name", 1, AlignLeft));
    table->addColumn(TableLayoutWidget::Column("value", 0, AlignRight));
    float product = 1.0f;
    for (const auto& [text, factor] : factors) {
        TableLayoutWidget::Row row;
        row.cells["name"] = factorText(text, 7, factor, direction);
        row.cells["value"] = factorText(formatFactorPercent(factor), 7, factor, direction);
        table->addRow(row);
        product *= factor;
    }
    TableLayoutWidget::Row total;
    total.cells["name"] = factorText(titleKey, 8, product, direction);
    total.cells["value"] = factorText(formatFactorPercent(product), 8, product, direction);
    table->addRow(total);
    return table;
}

// The direction must fit the factors passed with it: it leaves the numbers alone but decides
// whether a rise is coloured as good or bad.
Widget* createPriceModifierBreakdown(game::GameInstance* game, const game::eco::Resource* resource)
{
    auto* column = pages::makeLinear(0, 5.0f);
    column->addChild(createPriceModifierTable("T_STATISTICS_MENU_SUBCATEGORY_TRADE_BUYPRICE",
                                              TradeMenuPage::getBuyPriceModifiers(game, resource), 1));
    auto* divider = makeWidget<DividerHorizontalSoftWidget>();
    divider->setHorizontalAlignment(AlignFill);
    column->addChild(divider);
    column->addChild(createPriceModifierTable("T_STATISTICS_MENU_SUBCATEGORY_TRADE_SELLPRICE",
                                              TradeMenuPage::getSellPriceModifiers(game, resource), 0));
    return column;
}

} // namespace vhui
