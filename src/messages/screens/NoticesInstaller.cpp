/*
 * Builds, in code, the node trees for a scrolling column of notices, the button above it and a
 * modal listing notifications. Each builder adds nodes under the parent it is given, fills the
 * public fields of the scripts on them and then calls their Bind with a binder made for that
 * script's type. BuildNoticesArea ties them together: it hands the controller a factory around
 * BuildNotice, and the button's script a modal template and a factory for musical notes. A notice
 * and the column stay switched off until everything is bound. Click handlers hold engine handles
 * and test them first, so a click whose script has gone does nothing.
 */
#include "messages/screens/NoticesInstaller.h"

#include "app/InfoButtonCorner.h"
#include "app/PageParts.h"
#include "app/modals/ModalBuild.h"
#include "app/navigation/SubMatrixScreen.h"
#include "platform/engine/Scene.h"
#include "platform/render/AudioSource.h"
#include "platform/ui/AnimationBuilders.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Animator.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"

namespace vr {
namespace {

const ui::Color kTextColour{0.93f, 0.91f, 0.86f, 1.0f};
constexpr float kNotificationRowHeight = 88.0f;

// Message texts are data: shown as they are, never read as markup.
ui::LocalizedText& Label(engine::Node& parent, const std::string& name, float size, ui::TextAlign align) {
    engine::Node& node = parent.AddChild(name);
    node.AddComponent<ui::RectTransform>();
    auto& text = node.AddComponent<ui::Text>();
    text.SetFontSize(size);
    text.alignment = align;
    text.richText = false;
    text.color = kTextColour;
    // The LocalizedText is returned rather than the Text, so callers can set a term on it at once;
    // the Text and the rect are reached through its GetNode().
    return node.AddComponent<ui::LocalizedText>();
}

// Offsets are measured from the anchors. When both anchors are the same point, the offsets alone
// give the size: {10, -39} to {32, -17} from the top left corner is a 22 by 22 box. When the
// anchors lie apart, the offsets are insets and the rect stretches with its parent. The node must
// already have a RectTransform, because the pointer is used without a test; callers add one in the
// same expression or pass a node made by Label or Picture.
ui::RectTransform& Place(engine::Node& node, ui::Vec2 min, ui::Vec2 max, ui::Vec2 offMin, ui::Vec2 offMax) {
    auto& rect = *node.GetComponent<ui::RectTransform>();
    rect.SetAnchors(min, max);
    rect.SetOffsetMin(offMin);
    rect.SetOffsetMax(offMax);
    return rect;
}

using Clip = ui::AnimationClip;

using ui::AnimationTrack;
using ui::AtClipEnd;
using ui::OnTrigger;

// A scale pulse of the whole notice.
Clip Pulse(const std::string& name, float length, float peak) {
    // Both axes share the same keys, so the notice keeps its proportions. The clip starts and ends
    // at scale 1, which lets it hand over to a state without a clip and leave no residue. With
    // length 0.45 and peak 1.06 the top is reached at 0.18 seconds; a peak below 1, as for
    // Collapse, makes it a brief dip.
    Clip clip;
    clip.name = name;
    clip.length = length;
    clip.tracks = {AnimationTrack(Clip::Property::ScaleX, {{0, 1}, {length * 0.4f, peak}, {length, 1}}),
                   AnimationTrack(Clip::Property::ScaleY, {{0, 1}, {length * 0.4f, peak}, {length, 1}})};
    return clip;
}

// Idle, a bounce now and then, and a short swell on expanding and collapsing.
ui::AnimatorController NoticeController() {
    ui::AnimatorController c;
    c.defaultState = "Idle";
    c.states = {{"Idle", ""}, {"Bounce", "Bounce"}, {"Expand", "Expand"}, {"Collapse", "Collapse"}};
    c.clips = {{"Bounce", Pulse("Bounce", 0.45f, 1.06f)},
               {"Expand", Pulse("Expand", 0.2f, 1.03f)},
               {"Collapse", Pulse("Collapse", 0.2f, 0.97f)}};
    // A trigger plays one pulse and the end of its clip leads back to Idle, so whoever fires the
    // trigger has nothing to reset.
    c.transitions = {OnTrigger("Expand", "Expand"), OnTrigger("Collapse", "Collapse"), OnTrigger("Bounce", "Bounce"),
                     AtClipEnd("Bounce", "Idle"),   AtClipEnd("Expand", "Idle"),      AtClipEnd("Collapse", "Idle")};
    return c;
}

// The notices button: a slow pulse while new messages wait, tooting a note
// every third beat; still otherwise.
ui::AnimatorController NoticesButtonController() {
    ui::AnimatorController c;
    c.defaultState = "UnNotify";
    constexpr float kBeat = 1.2f;
    Clip notify;
    notify.name = "Notify";
    notify.length = 3.0f * kBeat;
    notify.loop = true;
    std::vector<ui::AnimationClip::Key> scale;
    // Each beat rests at scale 1 and peaks 0.4 of the way through: keys at 0 and 0.48, 1.2 and
    // 1.68, 2.4 and 2.88 seconds. The extra key at 3.6 brings the scale back to 1, so the loop
    // joins its own start without a jump.
    for (int beat = 0; beat < 3; ++beat) {
        const float at = static_cast<float>(beat) * kBeat;
        scale.push_back({at, 1.0f});
        scale.push_back({at + kBeat * 0.4f, 1.04f});
    }
    scale.push_back({notify.length, 1.0f});
    for (const auto property : {Clip::Property::ScaleX, Clip::Property::ScaleY}) {
        Clip::Track track;
        track.property = property;
        track.keys = scale;
        notify.tracks.push_back(std::move(track));
    }
    // The event sits on the first peak only, at 0.48 seconds, so it comes once in each 3.6 second
    // loop and not on every beat.
    notify.events = {{kBeat * 0.4f, "TootYourHorn"}};
    c.states = {{"UnNotify", ""}, {"Notify", "Notify"}, {"Active", ""}};
    c.clips = {{"Notify", notify}};
    c.transitions = {OnTrigger("Notify", "Notify"), OnTrigger("Active", "Active"), OnTrigger("UnNotify", "UnNotify")};
    return c;
}

// A note's rise: up from the button and fading out, straight for a single
// note, swaying and swelling for a double one; its end takes the note away.
Clip NoteRise(bool sway) {
    // The sway's keys are absolute times in steps of 0.4 that fit a length of 1.6; a change of
    // length means moving them too. Alpha scales with the length: it holds at 1 until 0.96 seconds
    // and then falls to 0.
    constexpr float kLength = 1.6f;
    Clip clip;
    clip.name = "Rise";
    clip.length = kLength;
    clip.tracks = {AnimationTrack(Clip::Property::PositionY, {{0, 0}, {kLength, 70}}),
                   AnimationTrack(Clip::Property::Alpha, {{0, 1}, {kLength * 0.6f, 1}, {kLength, 0}})};
    if (sway) {
        clip.tracks.push_back(
            AnimationTrack(Clip::Property::PositionX, {{0, 0}, {0.4f, -8}, {0.8f, 8}, {1.2f, -8}, {kLength, 0}}));
        clip.tracks.push_back(AnimationTrack(Clip::Property::ScaleX, {{0, 0.8f}, {kLength, 1.3f}}));
        clip.tracks.push_back(AnimationTrack(Clip::Property::ScaleY, {{0, 0.8f}, {kLength, 1.3f}}));
    }
    // Set at the very end of the clip, when alpha has reached 0. BuildMusicalNote listens for this
    // name, so the two strings must stay the same.
    clip.events = {{kLength, "AnimComplete"}};
    return clip;
}

// The note hangs on the button's top edge at 85 per cent of its width, and its rise is relative to
// that point. The animator starts with the straight rise. The script also receives a straight and
// a swaying clip set, both under the key "Rise" that the animator's only state refers to, so
// either set fits that state.
MusicalNoteScript& BuildMusicalNote(engine::Node& button) {
    engine::Node& node = button.AddChild("MusicalNote");
    auto& rect = node.AddComponent<ui::RectTransform>();
    rect.SetAnchors({0.85f, 1.0f}, {0.85f, 1.0f});
    rect.SetSizeDelta({18.0f, 18.0f});
    auto& image = node.AddComponent<ui::Image>();
    image.raycastTarget = false;
    image.SetSprite("Musical Note");
    auto& animator = node.AddComponent<ui::Animator>();
    ui::AnimatorController c;
    c.defaultState = "Rise";
    c.states = {{"Rise", "Rise"}};
    c.clips = {{"Rise", NoteRise(false)}};
    animator.SetController(std::move(c));
    auto& note = node.AddComponent<MusicalNoteScript>();
    note.MusicalNoteAnimator = engine::Handle<ui::Animator>(&animator);
    note.SingleController.clips = {{"Rise", NoteRise(false)}};
    note.DoubleController.clips = {{"Rise", NoteRise(true)}};
    // The listener keeps a handle instead of a reference, since the note may be gone by the time
    // the event arrives.
    animator.AddEventListener("AnimComplete", [n = engine::Handle<MusicalNoteScript>(note)] {
        if (n) {
            n->OnAnimComplete();
        }
    });
    return note;
}

// Pictures take no raycasts, so a click on an icon reaches the button behind it. An image that has
// its sprite from the start must be made opaque by the caller, as BuildNoticesArea does for the
// alert icon.
ui::Image& Picture(engine::Node& parent, const std::string& name) {
    engine::Node& node = parent.AddChild(name);
    node.AddComponent<ui::RectTransform>();
    auto& image = node.AddComponent<ui::Image>();
    image.preserveAspect = true;
    image.raycastTarget = false;
    // Clear until its sprite arrives.
    image.color = {1.0f, 1.0f, 1.0f, 0.0f};
    return image;
}

}  // namespace

// The root stays inactive while its children are added, its fields are filled and Bind runs; only
// then is it activated, so code that runs on enabling finds its fields set. The notice comes back
// without a message: the controller gives it one through SetMessage and then calls UpdateVisual,
// and it also sets the position in the column.
NoticeMiniWidget& BuildNotice(engine::Node& area, const engine::AssetBinder& binder) {
    engine::Node& root = area.AddChild("Notice");
    root.SetActive(false);
    page_parts::PlaceBand(root, 0.0f, NoticeMiniWidget::kCollapsedHeight, 0.0f);
    auto& panel = root.AddComponent<ui::Image>();
    panel.color = {0.22f, 0.24f, 0.32f, 1.0f};
    panel.skin = ui::ImageSkin::Panel;
    auto& notice = root.AddComponent<NoticeMiniWidget>();
    root.AddComponent<ui::Button>().onClick.AddListener([n = engine::Handle<NoticeMiniWidget>(notice)] {
        if (n) {
            n->OnToggleSelected();
        }
    });

    ui::Image& mini = Picture(root, "MiniIcon");
    Place(mini.GetNode(), {0.0f, 1.0f}, {0.0f, 1.0f}, {10.0f, -39.0f}, {32.0f, -17.0f});
    notice.MiniIcon = &mini;
    ui::LocalizedText& title = Label(root, "Title", 18.0f, ui::TextAlign::MiddleLeft);
    auto& titleRect = *title.GetNode().GetComponent<ui::RectTransform>();
    titleRect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    titleRect.SetPivot({0.5f, 1.0f});
    // The title is 56 narrower than the notice and shifted 16 to the right, which makes a left
    // inset of 28 + 16 = 44 and a right inset of 28 - 16 = 12. The small icon ends at 32, so 12
    // units stay free between them.
    titleRect.SetSizeDelta({-56.0f, NoticeMiniWidget::kCollapsedHeight});
    titleRect.SetAnchoredPosition({16.0f, 0.0f});
    notice.TitleLocalize = &title;
    auto& animator = root.AddComponent<ui::Animator>();
    animator.SetController(NoticeController());
    notice.NoticesAnimator = &animator;
    auto& audio = root.AddComponent<render::AudioSource>();
    notice.MessageAudio = &audio;
    notice.DefaultClip = "notice";
    notice.HuntAvailableClip = "notice";
    notice.HuntCompleteClip = "chest_open";

    engine::Node& body = root.AddChild("Body");
    // Stretched with insets, so the body begins right below the folded title strip and grows with
    // the notice: its height is the notice's height less kCollapsedHeight and the 8 at the bottom.
    Place(body.AddComponent<ui::RectTransform>().GetNode(), {0.0f, 0.0f}, {1.0f, 1.0f}, {12.0f, 8.0f},
          {-12.0f, -NoticeMiniWidget::kCollapsedHeight});
    ui::Image& icon = Picture(body, "Icon");
    Place(icon.GetNode(), {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, -44.0f}, {40.0f, -4.0f});
    notice.Icon = &icon;
    ui::LocalizedText& desc = Label(body, "Desc", 16.0f, ui::TextAlign::UpperLeft);
    desc.GetNode().GetComponent<ui::Text>()->wrap = true;
    // The description takes the body from 34 per cent upwards and the button's holder the lowest
    // 28 per cent, so they keep apart at whatever height the notice opens to. The 48 on the left
    // clears the 40 wide icon.
    Place(desc.GetNode(), {0.0f, 0.34f}, {1.0f, 1.0f}, {48.0f, 0.0f}, {0.0f, 0.0f});
    notice.DescLocalize = &desc;
    engine::Node& holder = body.AddChild("ButtonHolder");
    Place(holder.AddComponent<ui::RectTransform>().GetNode(), {0.1f, 0.0f}, {0.9f, 0.28f}, {0.0f, 0.0f},
          {0.0f, 0.0f});
    engine::Node& action = holder.AddChild("ActionButton");
    action.AddComponent<ui::RectTransform>().Stretch();
    auto& buttonImage = action.AddComponent<ui::Image>();
    buttonImage.color = {0.2f, 0.45f, 0.75f, 1.0f};
    notice.ButtonImage = &buttonImage;
    auto& button = action.AddComponent<ui::Button>();
    button.onClick.AddListener([n = engine::Handle<NoticeMiniWidget>(notice)] {
        if (n) {
            n->OnActionButtonSelected();
        }
    });
    ui::LocalizedText& caption = Label(action, "Caption", 17.0f, ui::TextAlign::MiddleCenter);
    caption.GetNode().GetComponent<ui::RectTransform>()->Stretch();
    notice.ActionButtonLocalize = &caption;
    notice.ActionButton = &button;
    notice.ButtonHolder = &holder;
    notice.Body = &body;
    // A new notice starts folded, with just its title strip showing.
    body.SetActive(false);

    engine::AssetBinder forNotice = binder.ForComponent(notice.TypeName());
    notice.Bind(forNotice);
    root.SetActive(true);
    return notice;
}

// Both the modal's builder and the row factory inside it capture the binder by value. They are
// stored and can run after this call has returned, when a reference to the caller's binder might
// no longer hold.
ModalTemplate<QMNotificationsModal> MakeNotificationsModalTemplate(engine::Scene& scene,
                                                                   const engine::AssetBinder& binder) {
    return ModalTemplate<QMNotificationsModal>(
        scene, "QMNotificationsModal", [binder](engine::Node& root) -> QMNotificationsModal& {
            auto& modal = BuildModalFrame<QMNotificationsModal>(root, binder);
            engine::Node& container = modal.Container->GetNode();
            modal.Container->SetAnchors({0.05f, 0.1f}, {0.95f, 0.9f});
            ui::LocalizedText& header = Label(container, "Header", 26.0f, ui::TextAlign::MiddleCenter);
            header.SetTerm("MSG/MSG_NotificationsHeader");
            auto& headerRect = *header.GetNode().GetComponent<ui::RectTransform>();
            headerRect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
            headerRect.SetPivot({0.5f, 1.0f});
            headerRect.SetSizeDelta({0.0f, 60.0f});

            // Between the header and the Refresh button: any number of messages scroll inside it.
            engine::Node& area = container.AddChild("NotificationsList");
            // The insets leave room for the fixed parts: 70 at the top for the 60 high header and
            // a gap of 10, and 90 at the bottom, where the Refresh button ends at 70 and a gap of
            // 20 follows.
            Place(area.AddComponent<ui::RectTransform>().GetNode(), {0.0f, 0.0f}, {1.0f, 1.0f},
                  {16.0f, 90.0f}, {-16.0f, -70.0f});
            engine::Node& list = page_parts::AddScrollColumn(area, 6.0f);
            list.SetName("NotificationsVert");
            modal.NotificationsVert = &list;

            ui::LocalizedText& empty = Label(container, "Empty", 20.0f, ui::TextAlign::MiddleCenter);
            empty.SetTerm("MSG/MSG_NoNotifications");
            Place(empty.GetNode(), {0.0f, 0.4f}, {1.0f, 0.6f}, {0.0f, 0.0f}, {0.0f, 0.0f});
            modal.EmptyNote = &empty.GetNode();

            engine::Node& refresh = container.AddChild("RefreshButton");
            Place(refresh.AddComponent<ui::RectTransform>().GetNode(), {0.3f, 0.0f}, {0.7f, 0.0f},
                  {0.0f, 20.0f}, {0.0f, 70.0f});
            refresh.AddComponent<ui::Image>().color = {0.2f, 0.45f, 0.75f, 1.0f};
            auto& refreshButton = refresh.AddComponent<ui::Button>();
            refreshButton.onClick.AddListener([m = engine::Handle<QMNotificationsModal>(modal)] {
                if (m) {
                    m->OnRefreshButtonSelected();
                }
            });
            Label(refresh, "Label", 20.0f, ui::TextAlign::MiddleCenter).SetTerm("MSG/MSG_Refresh");
            // Finds the label added just above; it is the only LocalizedText under the button.
            refresh.GetComponentInChildren<ui::LocalizedText>(true)
                ->GetNode()
                .GetComponent<ui::RectTransform>()
                ->Stretch();
            modal.RefreshButton = &refreshButton;

            // Makes one row under `rows` and returns its widget bound, with its texts still unset.
            // The row's height is fixed, so the parts inside are placed by plain numbers.
            modal.NotificationPrefab = [binder](engine::Node& rows) -> QMNotificationWidget& {
                // Tall enough for a title and a description of two lines.
                engine::Node& row = page_parts::AddColumnRow(rows, "Notification", kNotificationRowHeight);
                auto& panel = row.AddComponent<ui::Image>();
                panel.color = {0.22f, 0.24f, 0.32f, 1.0f};
                panel.skin = ui::ImageSkin::Panel;
                auto& widget = row.AddComponent<QMNotificationWidget>();
                ui::LocalizedText& title = Label(row, "Title", 19.0f, ui::TextAlign::UpperLeft);
                // Left inset 56 clears the icon, which spans 8 to 48, and right inset 104 clears
                // the button's holder, which starts 96 from the right edge. Vertically the title
                // uses 6 to 30 below the top and the description starts at 32, leaving it 88 - 32
                // - 6 = 50 units.
                Place(title.GetNode(), {0.0f, 1.0f}, {1.0f, 1.0f}, {56.0f, -30.0f}, {-104.0f, -6.0f});
                ui::Image& icon = Picture(row, "Icon");
                Place(icon.GetNode(), {0.0f, 0.5f}, {0.0f, 0.5f}, {8.0f, -20.0f}, {48.0f, 20.0f});
                widget.Icon = engine::Handle<ui::Image>(&icon);
                ui::LocalizedText& desc = Label(row, "Desc", 16.0f, ui::TextAlign::UpperLeft);
                Place(desc.GetNode(), {0.0f, 0.0f}, {1.0f, 1.0f}, {56.0f, 6.0f}, {-104.0f, -32.0f});
                auto* descText = desc.GetNode().GetComponent<ui::Text>();
                descText->wrap = true;
                descText->minFontSize = 12.0f;
                engine::Node& holder = row.AddChild("ButtonHolder");
                Place(holder.AddComponent<ui::RectTransform>().GetNode(), {1.0f, 0.5f}, {1.0f, 0.5f},
                      {-96.0f, -18.0f}, {-8.0f, 18.0f});
                engine::Node& action = holder.AddChild("ActionButton");
                action.AddComponent<ui::RectTransform>().Stretch();
                auto& buttonImage = action.AddComponent<ui::Image>();
                buttonImage.color = {0.2f, 0.45f, 0.75f, 1.0f};
                widget.ButtonImage = engine::Handle<ui::Image>(&buttonImage);
                action.AddComponent<ui::Button>().onClick.AddListener(
                    [w = engine::Handle<QMNotificationWidget>(widget)] {
                        if (w) {
                            w->OnActionButtonSelected();
                        }
                    });
                ui::LocalizedText& caption = Label(action, "Caption", 15.0f, ui::TextAlign::MiddleCenter);
                caption.GetNode().GetComponent<ui::RectTransform>()->Stretch();
                // "Einsammeln" and its kin are one word wider than the button at full size.
                caption.GetNode().GetComponent<ui::Text>()->minFontSize = 11.0f;
                // Filled by position: title, description, button caption, then the holder node.
                // The first three have the same type, so a swapped order would still compile and
                // put texts in the wrong place.
                widget.Labels = {&title, &desc, &caption, &holder};
                engine::AssetBinder forRow = binder.ForComponent(widget.TypeName());
                widget.Bind(forRow);
                return widget;
            };
            return modal;
        });
}

// The returned pointers are not owned by the caller: the components belong to nodes under `page`
// and live as long as those do.
NoticesParts BuildNoticesArea(engine::Node& page, const engine::AssetBinder& binder) {
    NoticesParts parts;
    engine::Node& holder = page.AddChild("NoticesColumn");
    // Off while built, so every listener registers with its fields bound.
    holder.SetActive(false);
    // The right-hand column beside the summary's lines, down to the special powers under it: three
    // folded notices or one open show at once, and the column scrolls to the others.
    Place(holder.AddComponent<ui::RectTransform>().GetNode(), {0.52f, 0.0f}, {1.0f, 1.0f}, {0.0f, 498.0f},
          {-20.0f, -30.0f});

    engine::Node& button = holder.AddChild("NoticesButton");
    // The column stands 20 in from the page's right edge; its button stops short of the page's information button.
    constexpr float kShort = info_button::kClearance - 20.0f;
    ui::RectTransform& buttonRect = page_parts::PlaceBand(button, 0.0f, 48.0f, 0.0f);
    // Taking kShort off the width and moving the centre left by half of it keeps the left edge
    // where it was and pulls in only the right one. With a kShort of 40 the button would be 40
    // narrower and shifted by 20.
    buttonRect.SetSizeDelta({-kShort, 48.0f});
    buttonRect.SetAnchoredPosition({-kShort / 2.0f, 0.0f});
    button.AddComponent<ui::Image>().color = {0.2f, 0.45f, 0.75f, 1.0f};
    auto& script = button.AddComponent<NotificationsScript>();
    button.AddComponent<ui::Button>().onClick.AddListener([s = engine::Handle<NotificationsScript>(script)] {
        if (s) {
            s->OnAlertButtonSelected();
        }
    });
    ui::LocalizedText& label = Label(button, "Label", 19.0f, ui::TextAlign::MiddleLeft);
    label.SetTerm("MSG/MSG_NoticesButton");
    // The label ends 32 before the 72 per cent mark and the 22 by 22 alert icon stands from 30 to
    // 8 before it, so a long translation stops short of the icon. The count takes the space after
    // the mark.
    Place(label.GetNode(), {0.0f, 0.0f}, {0.72f, 1.0f}, {12.0f, 0.0f}, {-32.0f, 0.0f});
    engine::Node& count = button.AddChild("Count");
    Place(count.AddComponent<ui::RectTransform>().GetNode(), {0.72f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f},
          {-8.0f, 0.0f});
    auto& countText = count.AddComponent<ui::Text>();
    countText.SetFontSize(20.0f);
    countText.color = kTextColour;
    countText.SetText("0");
    ui::Image& alert = Picture(button, "AlertImage");
    // Undoes the clear colour that Picture gives.
    alert.color = {1.0f, 1.0f, 1.0f, 1.0f};
    Place(alert.GetNode(), {0.72f, 0.5f}, {0.72f, 0.5f}, {-30.0f, -11.0f}, {-8.0f, 11.0f});
    script.AlertImage = &alert;
    script.InactiveSprite = "Story Notice Icon 22x22";
    script.ActiveSprite = "Story Notice Icon Colored 22x22";
    auto& buttonAnimator = button.AddComponent<ui::Animator>();
    buttonAnimator.SetController(NoticesButtonController());
    script.NoticesAnimator = &buttonAnimator;
    auto& horn = button.AddComponent<NotificationsButtonScript>();
    engine::AssetBinder forHorn = binder.ForComponent(horn.TypeName());
    horn.Bind(forHorn);
    script.MusicalNotePrefab = [](engine::Node& parent) -> MusicalNoteScript& { return BuildMusicalNote(parent); };
    script.CountText = &countText;
    script.AlertModal = MakeNotificationsModalTemplate(page.GetScene(), binder);
    engine::AssetBinder forButton = binder.ForComponent(script.TypeName());
    // Bound last, once the fields above are filled, and while the holder is still inactive.
    script.Bind(forButton);

    engine::Node& viewport = holder.AddChild("Notices");
    // The 58 at the top is the 48 high button plus a gap of 10.
    Place(viewport.AddComponent<ui::RectTransform>().GetNode(), {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f},
          {0.0f, -58.0f});
    viewport.AddComponent<ui::RectMask>();
    auto& scroll = viewport.AddComponent<ui::ScrollRect>();
    scroll.inertia = false;
    // The notices' own column, as tall as they are; the controller keeps its height.
    engine::Node& area = viewport.AddChild("NoticesArea");
    auto& content = area.AddComponent<ui::RectTransform>();
    // Anchors and pivot on the top edge make y = 0 the unscrolled position and let a greater
    // height extend downwards only. The controller's scroll sums rely on this. The height starts
    // at 0 and is set by the controller's LateUpdate.
    content.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    content.SetPivot({0.5f, 1.0f});
    content.SetSizeDelta({0.0f, 0.0f});
    scroll.content = engine::Handle<ui::RectTransform>(&content);
    auto& controller = area.AddComponent<NoticesWidgetController>();
    // The binder is copied into the factory, because the controller goes on making notices while
    // the player scrolls, long after this call.
    controller.NoticePrefab = [binder](engine::Node& parent) -> NoticeMiniWidget& {
        return BuildNotice(parent, binder);
    };
    engine::AssetBinder forArea = binder.ForComponent(controller.TypeName());
    controller.Bind(forArea);
    holder.SetActive(true);
    parts.Area = &controller;
    parts.Button = &script;
    return parts;
}

void AddNoticesToHomeScreen(NavigationBuildOptions& navigation, const engine::AssetBinder& binder) {
    SubScreenMaker& maker = navigation.Makers[SubscreenName::CharacterScreen];
    // The wrapper holds a copy of the maker found in the slot, so it calls the earlier one and not
    // itself. The home screen's maker must therefore be registered before this runs; one assigned
    // later would replace the wrapper and the notices with it. Calling this twice would add two
    // columns.
    maker = [inner = maker, binder](engine::Node& page) -> SubMatrixScreen& {
        SubMatrixScreen& screen = inner(page);
        const bool wasActive = page.activeSelf();
        // The finished page is switched off while the column is added and then put back as it was,
        // so a page that its maker left inactive stays inactive.
        page.SetActive(false);
        BuildNoticesArea(page, binder);
        page.SetActive(wasActive);
        return screen;
    };
}

}  // namespace vr
