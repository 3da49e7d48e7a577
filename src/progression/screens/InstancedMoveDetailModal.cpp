// The move detail modal and its template.

#include "progression/screens/MoveScreenParts.h"

namespace vr {

using namespace move_screen_parts;

// ---- move detail modal

void InstancedMoveDetailModal::Bind(engine::AssetBinder& b) {
    // The base class binds its own fields first, and the names below belong to this modal alone.
    ModalView::Bind(b);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_PartyMoves", SO_PartyMoves);
    b.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
    b.Field("SE_MoveLeveled", SE_MoveLeveled);
}

void InstancedMoveDetailModal::Awake() {
    // Moves are matched by object, not by id, so the modal redraws only when the very record it
    // holds has levelled. The null check keeps an event without a move from matching a modal that
    // has none yet.
    listeners_.Add(&SE_MoveLeveled, [this](const std::shared_ptr<InstancedMove>& m) {
        if (m && m == instancedMove) {
            UpdateVisual();
        }
    });
}

void InstancedMoveDetailModal::OnEnable() {
    ModalView::OnEnable();
    // The listener goes on after the base class is enabled and off before it is disabled, so a
    // level event is handled only between those two base calls.
    listeners_.Enable();
}

void InstancedMoveDetailModal::OnDisable() {
    listeners_.Disable();
    ModalView::OnDisable();
}

void InstancedMoveDetailModal::RenderContents(engine::Node* parent) {
    AnalyticsManager::LogEvent("ModalView", cloud::ParameterNames::ItemName, "MODAL_GearInfo");
    ModalView::RenderContents(parent);
}

// Feeds the active character's dexterity and the configured pace into the move's own formula.
// Missing inputs have fallbacks: no move gives -1, no character leaves dexterity at 0, and no
// config leaves the pace at 1.
float InstancedMoveDetailModal::ShownSecondsPerLevel() const {
    if (!instancedMove) {
        return -1.0f;
    }
    std::int64_t dexterity = 0;
    if (SO_ActivePlayerCharacter && SO_ActivePlayerCharacter->Value) {
        for (const BaseStat& stat : SO_ActivePlayerCharacter->Value->computedStats) {
            if (stat.Stat == Stat::Dex) {
                dexterity = stat.current;
            }
        }
    }
    const float pace =
        SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->MovesConfig.MovePaceFactor : 1.0f;
    return instancedMove->ComputedSecsToLevel(dexterity, pace);
}

// Redraws the whole modal from instancedMove, which the opener must set beforehand. It runs again
// on each level event, so every step has to be repeatable.
void InstancedMoveDetailModal::UpdateVisual() {
    const AbilityMove* definition = instancedMove ? instancedMove->BaseAbility.get() : nullptr;
    // Without a move or its definition nothing is touched, and the labels keep what they showed
    // before.
    if (!definition) {
        return;
    }
    SetTerm(TitleLocalize, TermOf(definition->DisplayNameKey));
    LoadIcon(MoveIcon, definition->IconName, true);
    // A blank description key leaves the label's current term in place instead of looking up an
    // empty one.
    if (!IsBlankText(definition->DescKey)) {
        SetTerm(DescLocalize, TermOf(definition->DescKey));
    }
    Param(LevelParams, "lvlnum", LongFormatter::FormatNumberString(instancedMove->CurrentLevel, 10, false));
    Param(BaseSpeedParams, "secs", std::to_string(definition->BaseSecsToLevel));
    Param(SpeedParams, "secs", FloatFormatter::FormatNumberString(ShownSecondsPerLevel(), 8, false));
    // The modifier is rounded up and cast to an integer, so 12.3 is shown as 13 and no decimals
    // from std::to_string appear.
    Param(PowerParams, "pwr", std::to_string(static_cast<std::int64_t>(std::ceil(definition->MoveModifier))));
    const bool special = !IsBlankText(definition->SpecialPowerId);
    SetActive(SpecialRect, special);
    if (special) {
        // The name comes from the move's definition, while the level and icon below come from the
        // character's own copy of the power. A character without that power therefore sees the
        // name but gets no new level or icon.
        Param(SpecialParams, "specialname",
              definition->SpecialPower ? Translated(definition->SpecialPower->DisplayNameKey) : std::string());
        const PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
        if (pc && pc->specialPowers) {
            if (const auto power = pc->specialPowers->Find(definition->SpecialPowerId)) {
                Param(SpecialParams, "lvlnum", LongFormatter::FormatNumberString(power->CurrentPowerLevel, 5, false));
                if (power->Special) {
                    LoadIcon(SpecialIcon, power->Special->IconName, true);
                }
            }
        }
    }
    std::vector<std::shared_ptr<PartyMove>> requiring;
    if (SO_PartyMoves && SO_PartyMoves->Values()) {
        for (const auto& partyMove : *SO_PartyMoves->Values()) {
            // A party move is listed when its required ids contain this move's id. Null entries
            // are skipped.
            if (partyMove && std::find(partyMove->RequiredMoveIds.begin(), partyMove->RequiredMoveIds.end(),
                                       instancedMove->MoveId) != partyMove->RequiredMoveIds.end()) {
                requiring.push_back(partyMove);
            }
        }
    }
    // The title and the list are separate nodes, so both are switched together; otherwise a
    // heading could stand over an empty list.
    SetActive(PartyMovesRect, !requiring.empty());
    SetActive(PartyMovesDataRect, !requiring.empty());
    if (engine::Node* list = PartyMovesVert.Get()) {
        // Old rows go first, because the list is rebuilt on each redraw and PartyMoveRow places a
        // new row by the number of children already there.
        ClearChildren(list);
        for (const auto& partyMove : requiring) {
            if (PartyMoveRow) {
                PartyMoveRow(*list, partyMove);
            }
        }
    }
    Sprite(AttackDefenseIcon, definition->IsDefensive ? DefenseSprite : AttackSprite);
}

void InstancedMoveDetailModal::CloseButtonSelected() {
    PlayTap();
    if (SE_RemoveTopModalInStack) {
        SE_RemoveTopModalInStack->Raise();
    }
}

ModalTemplate<InstancedMoveDetailModal> MakeMoveDetailModalTemplate(engine::Scene& scene,
                                                                    const engine::AssetBinder& binder) {
    // The binder is captured by value because the builder is kept in the template and runs after
    // this function has returned.
    return {scene, "InstancedMoveDetailModal", [binder](engine::Node& root) -> InstancedMoveDetailModal& {
                auto& modal = BuildModalFrame<InstancedMoveDetailModal>(root, binder);
                // BuildModalFrame must run before this lookup: the result is dereferenced without
                // a check and relies on the frame having a child called Container.
                engine::Node& panel = *root.Find("Container");
                panel.GetComponent<ui::RectTransform>()->SetAnchors({0.05f, 0.04f}, {0.95f, 0.96f});
                modal.MoveIcon = IconNode(panel, "MoveIcon", 20.0f, 16.0f, 64.0f);
                modal.AttackDefenseIcon = IconNode(panel, "AttackDefenseIcon", 420.0f, 16.0f, 32.0f);
                modal.TitleLocalize = Text(panel, "Title", "", 96.0f, 16.0f, 316.0f, 64.0f, 26.0f);
                engine::Node& desc = Across(panel, "Description", 92.0f, 64.0f);
                modal.DescLocalize = TermLabel(desc, "", 17.0f, ui::TextAlign::UpperLeft);
                float top = 164.0f;
                // Adds one text line and moves the shared top down by 34, 30 for the line and 4
                // for the gap. The four calls below start at 164, 198, 232 and 266 and leave top
                // at 300 for the special block.
                const auto line = [&panel, &top](const std::string& name, const std::string& term) -> ui::LocalizedText& {
                    engine::Node& row = Across(panel, name, top, 30.0f);
                    top += 34.0f;
                    return TermLabel(row, term, 19.0f, ui::TextAlign::MiddleLeft);
                };
                modal.LevelParams = WithParameters(line("Level", "PRG/PRG_MoveLevel"), {"lvlnum"});
                modal.BaseSpeedParams = WithParameters(line("BaseSpeed", "PRG/PRG_MoveBaseSpeed"), {"secs"});
                modal.SpeedParams = WithParameters(line("Speed", "PRG/PRG_MoveSpeed"), {"secs"});
                modal.PowerParams = WithParameters(line("Power", "PRG/PRG_MovePower"), {"pwr"});
                engine::Node& special = Across(panel, "SpecialRect", top, 40.0f);
                modal.SpecialRect = engine::Handle<engine::Node>(special);
                modal.SpecialIcon = IconNode(special, "SpecialIcon", 0.0f, 4.0f, 32.0f);
                // The icon starts hidden, so no blank picture shows before a sprite is loaded for
                // an owned power.
                modal.SpecialIcon->GetNode().SetActive(false);
                modal.SpecialParams = WithParameters(Text(special, "SpecialText", "PRG/PRG_MoveSpecial", 40.0f, 0.0f, 380.0f, 40.0f, 19.0f), {"specialname", "lvlnum"});
                top += 48.0f;
                engine::Node& pmTitle = Across(panel, "PartyMovesRect", top, 30.0f);
                modal.PartyMovesRect = engine::Handle<engine::Node>(pmTitle);
                TermLabel(pmTitle, "PRG/PRG_MovePartyMoves", 19.0f, ui::TextAlign::MiddleLeft);
                top += 34.0f;
                engine::Node& pmData = Across(panel, "PartyMovesDataRect", top, 120.0f);
                modal.PartyMovesDataRect = engine::Handle<engine::Node>(pmData);
                engine::Node& vert = pmData.AddChild("PartyMovesVert");
                vert.AddComponent<ui::RectTransform>().Stretch();
                modal.PartyMovesVert = engine::Handle<engine::Node>(vert);
                // The row builder is stored in the modal and used at each redraw, so it holds its
                // own copy of the binder and takes the list as an argument.
                modal.PartyMoveRow = [binder](engine::Node& list, const std::shared_ptr<PartyMove>& partyMove) {
                    // The count is read before the row is added, so rows start at 0, 40, 80 and so
                    // on. Three rows of 36 end at 116 and fit the 120 of the data area.
                    const float rowTop = 40.0f * static_cast<float>(list.ChildCount());
                    engine::Node& row = Across(list, "PartyMove " + partyMove->IdKey, rowTop, 36.0f, 0.0f);
                    auto& info = AddBound<InstancedMovePartyMoveInfo>(row, binder);
                    info.partyMove = partyMove;
                    info.Icon = IconNode(row, "Icon", 0.0f, 2.0f, 32.0f);
                    info.Icon->GetNode().SetActive(false);
                    info.PartyMoveInfoParams = WithParameters(Text(row, "Text", "PRG/PRG_PartyMoveLine", 40.0f, 0.0f, 380.0f, 36.0f, 18.0f), {"Move", "lvl"});
                    // The row has to be drawn by hand, after its move, icon and text handles are
                    // set, since UpdatevVisual returns at once without a move.
                    info.UpdatevVisual();
                };
                // At this point top is 382, where the party-move area begins. Adding its height of
                // 120 and a gap of 12 puts the button at 514.
                engine::Node& close = Across(panel, "CloseButton", top + 132.0f, 46.0f, 130.0f);
                // The click holds a handle rather than a reference, so a click that outlives the
                // modal does nothing.
                MakeButton(close, "Close", 20.0f, [self = engine::Handle<InstancedMoveDetailModal>(modal)] {
                    if (self) {
                        self->CloseButtonSelected();
                    }
                });
                return modal;
            }};
}

}  // namespace vr
