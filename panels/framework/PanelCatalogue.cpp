/*
 * Looks a device's model ID up in one constant table and lets the row's source decide who builds
 * the panel: a template here for the picture-only models, or one of three panel sets for the rest.
 * The lookup, the listing of IDs and the test for a panel class all read that same table, so a row
 * added there reaches each of them. The list of background pictures is written out separately and
 * has to be kept in step by hand. Building passes ownership of the device record along, so
 * whatever is needed from the record is read before it is moved.
 */
#include "panels/framework/PanelCatalogue.h"

#include "core/Session.h"
#include "panels/framework/BackgroundPanels.h"
#include "panels/framework/PanelSets.h"

#include <exception>

namespace
{
// Says who builds a row's panel; build() and hasPanelClass() both branch on it, so a new value
// needs a case in each.
enum class Source
{
    background,
    firstSet,
    secondSet,
    special
};

struct Row
{
    const char* modelId;
    Source source;
    // Null in every row that isn't a background one, so check source before calling it.
    std::unique_ptr<EquipComp> (*makeBackground) (Session&, EquipPtr);
};

template <typename Panel>
std::unique_ptr<EquipComp> makeBackgroundPanel (Session& session, EquipPtr equip)
{
    return std::make_unique<Panel> (session, std::move (equip));
}

// The model name serves as both string and class: BG (AA_GAL) gives { "AA_GAL",
// Source::background, &makeBackgroundPanel<AA_GAL> }, so a misspelt class fails to compile. The
// other three macros only make the string, and a wrong name there shows up at run time as a model
// without a panel.
#define BG(model) { #model, Source::background, &makeBackgroundPanel<model> }
#define FIRST(model) { #model, Source::firstSet, nullptr }
#define SECOND(model) { #model, Source::secondSet, nullptr }
#define SPECIAL(model) { #model, Source::special, nullptr }

// The fixed table, in its order.
const Row rows[] = {
    BG (LYNX_LOOP), BG (AA_LOOP), BG (AA_ORION), BG (AA_GAL),
    FIRST (SSL_GCOMP), FIRST (SM_C2), FIRST (LG_AR1), FIRST (API_5500), FIRST (BB_HG2), FIRST (EL_DIST),
    FIRST (MA_VAMU), FIRST (PU_EQP1A), FIRST (UA_1176), FIRST (UA_LA2A), FIRST (WA_EQPWA), FIRST (LTL_SB),
    FIRST (SSL_FUSION), FIRST (NEVE_33609N), FIRST (HD_BG2), FIRST (CH_KOMP), FIRST (DA_FET3), FIRST (DA_COMP2),
    FIRST (IA_LH95), FIRST (ALT_1567A), FIRST (ALT_RS124), FIRST (CHAND_LTD2), FIRST (NEVE_1057), FIRST (NEVE_1058),
    FIRST (NEVE_1064), FIRST (NEVE_2057), FIRST (PYE_LIM),
    BG (EU_LOOP),
    FIRST (TT_CL1B),
    BG (FR_LOOP),
    FIRST (STR_1660), FIRST (SPL_VIT), FIRST (DBX_165A), FIRST (RND_MBP),
    SPECIAL (BRIC_M7),
    FIRST (MA_MAPA), FIRST (PELTO_CON), FIRST (MA_VAMSTR), FIRST (ETEC_DK), FIRST (MAAG_K), FIRST (DANG_BAX),
    FIRST (PELTO_TRANS), FIRST (GT_GLORY),
    SECOND (OVER_3706), SECOND (ELY_ALPHA), SECOND (RND_MBC), SECOND (GYRAF_G24),
    SPECIAL (SSL_BUSPLUS),
    SECOND (FR_315), SECOND (FA_TMEQ), SECOND (TC_CV), SECOND (CS_HEDD),
    BG (MY_ADDA), BG (WAVES_L2), BG (PAC_MICRO),
    SECOND (MA_VAMU_V9), SECOND (AV_VT737SP),
    BG (DOL_A361),
    SPECIAL (TC_M5000),
    SECOND (AD_HAM2), SECOND (EAR_825Q), SECOND (GR_MAQ2NV), SECOND (IC_EE), SECOND (MAS_MEA2), SECOND (MAS_MLA2),
    SECOND (RND_MBT),
    SPECIAL (RND_SUM),
    SECOND (ELY_XFILT), SECOND (TEG_CREME), SECOND (TEG_MAG2), SECOND (RND_NEWT), SECOND (HA_ZULU),
    SECOND (RND_5254), SECOND (PDL1), SECOND (MA_ELOPP), SECOND (AS_BCOMP), SECOND (AS_XL305R),
    SPECIAL (TELE_M15),
    SECOND (RND_542), SECOND (WESA_NG), SECOND (ELY_XMAX), SECOND (UA_2_1176),
    SPECIAL (BM_LIM2),
    SECOND (AS_ECOMP), SECOND (RND_OPFET), SECOND (LOOP_SA), SECOND (API_2500P), SECOND (CHAND_CB), SECOND (WA_T805),
    SECOND (BIN_603M),
};

#undef BG
#undef FIRST
#undef SECOND
#undef SPECIAL

// Adding or removing a row stops the build until this number is changed too.
static_assert (std::size (rows) == 94, "the catalogue holds 94 models");

// Linear search where the first match wins, so a duplicate ID further down would never be reached,
// though getModelIds() would still list it.
const Row* findRow (const juce::String& modelId)
{
    for (const auto& row : rows)
        if (modelId == row.modelId)
            return &row;

    return nullptr;
}

std::unique_ptr<EquipComp> build (const Row& row, Session& session, EquipPtr equip, const PanelHeaderControls& header)
{
    if (row.source == Source::background)
        return row.makeBackground (session, std::move (equip));

    // Taken in its own statement because the calls below move equip away. The panel receives a
    // pointer to the session's list, not a copy.
    const auto* params = &session.getDeviceParams (equip->getShortName());

    switch (row.source)
    {
        case Source::firstSet:  return createFirstSetPanel (row.modelId, session, std::move (equip), params, header);
        case Source::secondSet: return createSecondSetPanel (row.modelId, session, std::move (equip), params, header);
        case Source::special:   return createSpecialPanel (row.modelId, session, std::move (equip), params, header);
        // Background rows have already returned above; the case is named to keep the switch
        // complete.
        case Source::background:
        default: return nullptr;
    }
}
} // namespace

std::unique_ptr<EquipComp> createEquipComp (Session& session, EquipPtr equip, const PanelHeaderControls& header)
{
    if (equip == nullptr)
        return nullptr;

    const auto* row = findRow (equip->getModel());

    if (row == nullptr)
        return nullptr;

    // Kept for the log lines below, since equip has been moved from by the time a handler runs.
    const auto instance = equip->getShortName();

    // A panel that cannot be built (a parameter list shorter than the panel binds) must not end
    // the program: the slot shows no panel.
    try
    {
        // Covers the parameter lookup as well as the panel's constructor. A set that returns null
        // passes straight through and logs nothing.
        return build (*row, session, std::move (equip), header);
    }
    catch (const std::exception& e)
    {
        juce::Logger::writeToLog (" panel, error, no panel for " + instance + ": " + juce::String (e.what()));
    }
    catch (...)
    {
        juce::Logger::writeToLog (" panel, error, no panel for " + instance);
    }

    return nullptr;
}

namespace panels
{
const juce::StringArray& getModelIds()
{
    // Filled on the first call and kept from then on, so the returned reference stays valid
    // between calls.
    static const juce::StringArray ids = []
    {
        juce::StringArray all;

        for (const auto& row : rows)
            all.add (row.modelId);

        return all;
    }();

    return ids;
}

bool isCatalogueModel (const juce::String& modelId)
{
    return findRow (modelId) != nullptr;
}

const std::vector<BackgroundOnlyModel>& getBackgroundOnlyModels()
{
    // Must hold one entry per BG row of the table; no check ties the two lists together.
    static const std::vector<BackgroundOnlyModel> models {
        { "LYNX_LOOP", LYNX_LOOP::backgroundName }, { "AA_LOOP", AA_LOOP::backgroundName },
        { "AA_ORION", AA_ORION::backgroundName },   { "AA_GAL", AA_GAL::backgroundName },
        { "EU_LOOP", EU_LOOP::backgroundName },     { "FR_LOOP", FR_LOOP::backgroundName },
        { "MY_ADDA", MY_ADDA::backgroundName },     { "WAVES_L2", WAVES_L2::backgroundName },
        { "PAC_MICRO", PAC_MICRO::backgroundName }, { "DOL_A361", DOL_A361::backgroundName },
    };

    return models;
}

bool hasPanelClass (const juce::String& modelId)
{
    const auto* row = findRow (modelId);

    if (row == nullptr)
        return false;

    switch (row->source)
    {
        // Needs no query, because the row itself refers to the class.
        case Source::background: return true;
        case Source::firstSet:   return hasFirstSetPanel (modelId);
        case Source::secondSet:  return hasSecondSetPanel (modelId);
        case Source::special:    return hasSpecialPanel (modelId);
        default: return false;
    }
}

juce::StringArray getModelsWithoutPanel()
{
    juce::StringArray missing;

    // Asks the sets without building a panel, and keeps the table's order.
    for (const auto& row : rows)
        if (! hasPanelClass (row.modelId))
            missing.add (row.modelId);

    return missing;
}
} // namespace panels
