/*
 * Runs the main course of a focus period: entering it, counting down, the two switches, the music
 * buttons and abandoning. EnterFocusMode sets the session number, the switches and the end
 * instant; from then on update takes the remaining time from that instant each frame and hands
 * over to BeginFocusCompletion once nothing is left. The switches change a flag, the stored
 * preference and the system side together, so a change to one of the three belongs with the
 * others. With the screen kept on, the period holds a FocusAlwaysOnController token that a
 * watchdog renews; with the screen allowed to go dark, it relies on a wake lock and a scheduled
 * end alarm instead. ExitFocusMode undoes both kinds of set-up and brings the village interface
 * back.
 */
#include "focus/focus_panel.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "core/item.h"
#include "core/player_data_mgr.h"
#include "core/village_flow.h"
#include "engine/audio/audio_listener.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "focus/clip_list.h"
#include "focus/focus_always_on_controller.h"
#include "focus/focus_always_on_log.h"
#include "focus/focus_android_audio_wake_lock.h"
#include "focus/focus_android_bridge.h"
#include "focus/focus_data_mgr.h"
#include "focus/focus_media_foreground_service_android.h"
#include "focus/focus_screen_keep_awake.h"
#include "focus/music_mgr.h"
#include "focus/song_list_panel.h"
#include "ui/notification_launcher.h"
#include "ui/popup_confirm_panel.h"
#include "ui/ui_mgr.h"

namespace qm {

namespace {

constexpr const char* kHomePanel = "HomePanel";
constexpr const char* kTodoListPanel = "TodoListPanel";

dotnet::DateTime utcNow() { return dotnet::DateTime::UtcNow(); }

void setCanvasAlpha(const Ref<CanvasGroup>& group, float alpha) {
  if (CanvasGroup* g = group.get()) g->setAlpha(alpha);
}

// Gives an empty Ref when the object or its CanvasGroup is absent; setCanvasAlpha skips such a
// Ref, so a scene without one of the canvases still enters and leaves focus mode.
Ref<CanvasGroup> findCanvasGroup(const char* objectName) {
  if (GameObject* o = GameObject::find(objectName))
    if (auto* group = o->getComponent<CanvasGroup>()) return Ref<CanvasGroup>(group);
  return {};
}

}  // namespace

// The names must match the strings that awake passes to reference() and the key that load looks
// up.
PropertyList FocusPanel::declaredProperties() {
  return {prop::object("Content"), prop::object("PrizeInfo"), prop::object("countdownText"),
          prop::asset<audio::AudioClip>("focusCompleteClip")};
}

// A missing or non-string entry leaves focusCompleteClip null.
void FocusPanel::load(const nlohmann::json& props) {
  if (auto it = props.find("focusCompleteClip"); it != props.end() && it->is_string())
    focusCompleteClip = LoadClip(it->get<std::string>());
}

// Each reference is optional: one that is not set, or lacks the expected component, leaves its Ref
// empty, and the methods here that use it test it first.
void FocusPanel::awake() {
  BasePanel::awake();
  if (GameObject* content = reference("Content")) Content = Ref<GameObject>(content);
  if (GameObject* prize = reference("PrizeInfo")) PrizeInfo = Ref<GameObject>(prize);
  if (GameObject* countdown = reference("countdownText"))
    if (auto* text = countdown->getComponent<Text>()) countdownText = Ref<Text>(text);
  if (auto* notification = gameObject().getComponent<NotificationLauncher>())
    launcher = Ref<NotificationLauncher>(notification);
}

// These names are the same strings that OnClick, OnSliderValueChanged, OnValueChanged and
// GetControl compare or look up, so a renamed control has to change in both places.
std::vector<BasePanel::NeededControl> FocusPanel::neededControls() const {
  return {{"TMP_CountDown", ControlKind::Button},
          {"Button_Play", ControlKind::Button},
          {"Button_Pause", ControlKind::Button},
          {"Button_Next", ControlKind::Button},
          {"Button_Previous", ControlKind::Button},
          {"Button_PlayList", ControlKind::Button},
          {"Button_Todo", ControlKind::Button},
          {"Slider_Sound", ControlKind::Slider},
          {"Button_SoundOn", ControlKind::Button},
          {"Button_SoundOff", ControlKind::Button},
          {"Button_FocusScreenAlwaysOn", ControlKind::Button},
          {"Button_FocusScreenSleepMode", ControlKind::Button},
          {"Button_FocusBackgroundStrict", ControlKind::Button},
          {"Button_FocusBackgroundRelaxed", ControlKind::Button},
          {"Toggle_ShowPrize", ControlKind::Toggle},
          {"Icon_Item", ControlKind::Image},
          {"TMP_ItemName", ControlKind::Text},
          {"TMP_Amount", ControlKind::Text}};
}

bool FocusPanel::PanelActive() const { return isActiveAndEnabled(); }

Component& FocusPanel::RoutineHost() {
  if (VillageFlow* village = VillageFlow::Current()) return village->RoutineHost();
  return *this;
}

// ---------------------------------------------------------------------------------------------- the start

void FocusPanel::ReadSwitchesFromPrefs() {
  // Only a stored 1 turns a switch on. A missing key reads as 0, so a first run keeps the screen
  // on and is strict about leaving the app.
  _focusAllowScreenSleep = prefs().getInt(kScreenSleepKey, 0) == 1;
  _focusRelaxedBackground = prefs().getInt(kRelaxedBackgroundKey, 0) == 1;
}

// The order matters: the switches are read before anything branches on them, and the end instant
// is set before the alarm is scheduled from it.
void FocusPanel::EnterFocusMode(dotnet::TimeSpan focusHMS, const Product& currentProduct,
                                std::int32_t productAmount) {
  if (VillageFlow* village = VillageFlow::Current()) village->StopFarmer();

  hasExited = false;
  _focusMusicPausedByUser = false;
  _focusStrictTimerFrozen = false;
  // This flag is static and outlives a panel, so a welcome-back dialog still owed from an earlier
  // period is dropped here.
  s_pendingStrictBackgroundResumeDialog = false;
  // Taken before any controller call, since the number identifies this period there. A panel's
  // number is 0 until this point, which onEnable uses to tell that no period has begun.
  _focusSessionId = ++s_nextFocusSessionId;

  ReadSwitchesFromPrefs();
  if (!_focusAllowScreenSleep) Device::get().setSleepTimeout(SleepTimeout::NeverSleep);
  FocusAlwaysOnLog::Info(FocusAlwaysOnLog::Format("EnterFocus session={0} allowSleep={1} sleep={2}",
                                                  {_focusSessionId, _focusAllowScreenSleep,
                                                   Device::get().sleepTimeout()}));

  countdownTimeSpan = focusHMS;
  // For a 25 minute period entered at 12:00:00 UTC the end is 12:25:00 UTC. update, the switches
  // and the end alarm all work from this value.
  _focusEndUtc = utcNow().AddTicks(focusHMS.ticks);
  ApplyFocusScreenSleepToSystem();
  RefreshScreenSwitchRow();
  RefreshBackgroundSwitchRow();
  if (!_focusAllowScreenSleep) {
    // ApplyFocusScreenSleepToSystem has already begun the hold; the routine confirms it once the
    // first frames have passed, and the watchdog repeats that for as long as the screen is to stay
    // on.
    startRoutine(CoFinalizeAlwaysOnAfterEnter());
    StartAlwaysOnWatchdog();
  }

  FloatingCanvas = findCanvasGroup("Floating Canvas");
  DialogCanvas = findCanvasGroup("Dialog Canvas");
  MenuCanvas = findCanvasGroup("Menu Canvas");
  // Alpha 0 hides the canvases while their objects stay active. The Refs are kept so that
  // ExitFocusMode can set the same groups back to 1.
  for (const auto* group : {&FloatingCanvas, &DialogCanvas, &MenuCanvas}) setCanvasAlpha(*group, 0);

  FocusHMS = focusHMS;
  CurrentProduct = &currentProduct;
  ProductAmount = productAmount;
  UpdateCountdownText();
  if (VillageFlow* village = VillageFlow::Current()) village->SetCameraFocus(true);
  UIMgr::GetInstance().HidePanel(kHomePanel);

  currentSong = FocusDataMgr::GetInstance().GetRandomSongData();
  // Without a song no music starts, and the next and previous buttons do nothing, because they
  // search from the current song's name.
  if (currentSong) MusicMgr::GetInstance().PlayFocusMusicForFocusPanel(currentSong->Name, _focusAllowScreenSleep);
  if (_focusAllowScreenSleep) {
    FocusAndroidBridge::EnsureExists();
    FocusAndroidAudioWakeLock::AcquirePartialForFocusAudio();
    SyncFocusSleepEndSchedule();
  }
  InitInfo();
  SetPrize(currentProduct, productAmount);
}

// Reads the same two keys as EnterFocusMode, so the switch rows come out the same whichever of the
// two runs first.
void FocusPanel::start() {
  ReadSwitchesFromPrefs();
  RefreshScreenSwitchRow();
  RefreshBackgroundSwitchRow();
  ShowControl("Button_Play", false);
  const float volume = PlayerDataMgr::GetInstance().GetPlayerData().focusMusic;
  // The slider is set without its notification, so OnSliderValueChanged does not run; the volume
  // and the two sound buttons are therefore set by hand below.
  if (auto* slider = GetControl<Slider>("Slider_Sound")) slider->setValueWithoutNotify(volume);
  MusicMgr::GetInstance().ChangeBKValue(volume);
  ShowControl("Button_SoundOn", volume != 0);
  ShowControl("Button_SoundOff", volume == 0);
}

// ------------------------------------------------------------------------------- the screen and the system

void FocusPanel::ApplyFocusScreenSleepToSystem() {
  // Branches on the flag, so callers must set _focusAllowScreenSleep first. The watchdog stops
  // before the hold ends, so that it cannot renew a hold being given up. Token 0 stands for no
  // hold.
  if (_focusAllowScreenSleep) {
    StopAlwaysOnWatchdog();
    FocusAlwaysOnController::EndForFocusSession(_focusSessionId, _alwaysOnPolicyToken);
    _alwaysOnPolicyToken = 0;
    Device::get().setSleepTimeout(SleepTimeout::SystemSetting);
    FocusScreenKeepAwake::SetEnabled(false);
  } else {
    _alwaysOnPolicyToken = FocusAlwaysOnController::BeginForFocusSession(_focusSessionId);
  }
}

// Call this again whenever the end instant or the screen switch changes, or the alarm keeps the
// old time. With no end instant, as during a strict freeze, it cancels, so that no alarm goes off
// for a count that is standing still.
void FocusPanel::SyncFocusSleepEndSchedule() {
  if (_focusAllowScreenSleep && _focusEndUtc) {
    FocusAndroidBridge::EnsureExists();
    FocusMediaForegroundServiceAndroid::ScheduleFocusEndUtc(*_focusEndUtc);
  } else {
    FocusMediaForegroundServiceAndroid::CancelScheduledFocusEnd();
  }
}

// The period may be left, or the screen switch turned, during the two waits, so the conditions are
// tested only after them. The controller's current token is adopted only if the panel has none.
Routine FocusPanel::CoFinalizeAlwaysOnAfterEnter() {
  co_await nextFrame();
  co_await qm::endOfFrame();
  if (hasExited || !PanelActive() || _focusAllowScreenSleep) co_return;
  FocusAlwaysOnController::EnsureActiveForFocusSession(_focusSessionId);
  if (_alwaysOnPolicyToken <= 0) _alwaysOnPolicyToken = FocusAlwaysOnController::CurrentSessionToken();
}

// Stops the previous watchdog first, so at most one runs for this panel. The host is remembered
// beside the handle because RoutineHost may answer differently later, and the routine has to be
// stopped on the object that started it.
void FocusPanel::StartAlwaysOnWatchdog() {
  StopAlwaysOnWatchdog();
  Component& host = RoutineHost();
  _watchdogHost = Ref<Component>(&host);
  _alwaysOnWatchdogCo = host.startRoutine(CoAlwaysOnWatchdog());
}

// When the host is already gone the handle is stopped directly. Both members are cleared either
// way, so a second call does nothing.
void FocusPanel::StopAlwaysOnWatchdog() {
  if (_alwaysOnWatchdogCo.valid()) {
    if (Component* host = _watchdogHost.get()) host->stopRoutine(_alwaysOnWatchdogCo);
    else _alwaysOnWatchdogCo.stop();
  }
  _alwaysOnWatchdogCo = {};
  _watchdogHost = {};
}

Routine FocusPanel::CoAlwaysOnWatchdog() {
  // The watchdog may run on the village scene manager; a panel gone meanwhile ends it.
  Ref<FocusPanel> self(this);
  // Tests the panel through self, not through this, because the panel may have been destroyed
  // while the routine waited.
  auto stopping = [&self] {
    FocusPanel* p = self.get();
    return !p || p->hasExited || !p->PanelActive() || p->_focusAllowScreenSleep;
  };
  while (true) {
    if (stopping()) break;
    co_await waitRealSeconds(kWatchdogSeconds);
    // The wait lasts three seconds, so the test is repeated before any member is used. Nothing
    // suspends between this test and the next wait, so the panel cannot go away in between through
    // a suspension.
    if (stopping()) break;
    FocusAlwaysOnController::EnsureActiveForFocusSession(_focusSessionId);
    if (_alwaysOnPolicyToken <= 0) _alwaysOnPolicyToken = FocusAlwaysOnController::CurrentSessionToken();
  }
  // Clears the handle when the loop ends by itself, so that StopAlwaysOnWatchdog does not try to
  // stop a finished routine.
  if (FocusPanel* p = self.get()) p->_alwaysOnWatchdogCo = {};
}

// ------------------------------------------------------------------------------------------ the count

void FocusPanel::update() {
  if (hasExited) return;
  // While frozen, neither branch touches countdownTimeSpan, so the remaining time stands still and
  // the text keeps its value.
  if (!_focusStrictTimerFrozen) {
    if (_focusEndUtc) {
      const dotnet::TimeSpan remaining = *_focusEndUtc - utcNow();
      // An end that passed during a long gap is caught on the first frame afterwards, however far
      // below zero the remainder is. The return leaves the text as it was and hands the rest to
      // the completion code.
      if (remaining.ticks <= 0) {
        BeginFocusCompletion();
        return;
      }
      countdownTimeSpan = remaining;
    } else if (countdownTimeSpan.ticks > 0) {
      // Used only when the count runs without an end instant. A frame of 0.016 seconds takes off
      // about 160,000 ticks of 100 nanoseconds. The result may fall below zero; CountdownText
      // shows that as zero, and the next frame takes the branch below.
      countdownTimeSpan.ticks -= static_cast<std::int64_t>(Time::deltaTime() * dotnet::kTicksPerSecond);
    } else {
      if (Text* text = countdownText.get()) text->setText(kCountdownEnded);
      BeginFocusCompletion();
      return;
    }
  }
  UpdateCountdownText();
}

// Zero and negative times give "00:00". For 3725 seconds, hours is 1, minutes is 62 % 60 = 2 and
// seconds is 5, giving "01:02:05". Hours are not wrapped at a day, and the largest 64-bit tick
// count needs nine hour digits, which the buffer holds.
std::string FocusPanel::CountdownText(dotnet::TimeSpan remaining) {
  const std::int64_t totalSeconds = remaining.ticks > 0 ? remaining.ticks / dotnet::kTicksPerSecond : 0;
  const long long hours = totalSeconds / 3600, minutes = (totalSeconds / 60) % 60, seconds = totalSeconds % 60;
  char buffer[32];
  if (hours >= 1) std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", hours, minutes, seconds);
  else std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", minutes, seconds);
  return buffer;
}

void FocusPanel::UpdateCountdownText() {
  Text* text = countdownText.get();
  if (!text) return;
  std::string shown = CountdownText(countdownTimeSpan);
  // Setting the same text again would only ask for a new layout of the panel.
  if (text->text() != shown) text->setText(std::move(shown));
}

// The listener's pause is global, so something outside the panel can set it. While the screen may
// go dark it is lifted again each frame, which keeps the focus music audible.
void FocusPanel::lateUpdate() {
  if (!hasExited && PanelActive() && _focusAllowScreenSleep && audio::AudioListener::pause())
    audio::AudioListener::setPause(false);
}

// ------------------------------------------------------------------------------------------ the switches

void FocusPanel::ShowControl(const std::string& name, bool on) {
  // Tries the name as a button, then as a slider. Controls of other kinds and unknown names are
  // ignored without a message.
  if (auto* button = GetControl<Button>(name)) button->gameObject().setActive(on);
  else if (auto* slider = GetControl<Slider>(name)) slider->gameObject().setActive(on);
}

// The visible button shows the state in force, not the one a press would bring. If either button
// is missing both stay as they are, so the row is not left half updated.
void FocusPanel::RefreshScreenSwitchRow() {
  auto* alwaysOn = GetControl<Button>("Button_FocusScreenAlwaysOn");
  auto* sleepMode = GetControl<Button>("Button_FocusScreenSleepMode");
  if (!alwaysOn || !sleepMode) return;
  sleepMode->gameObject().setActive(_focusAllowScreenSleep);
  alwaysOn->gameObject().setActive(!_focusAllowScreenSleep);
}

void FocusPanel::RefreshBackgroundSwitchRow() {
  auto* strict = GetControl<Button>("Button_FocusBackgroundStrict");
  auto* relaxed = GetControl<Button>("Button_FocusBackgroundRelaxed");
  if (!strict || !relaxed) return;
  relaxed->gameObject().setActive(_focusRelaxedBackground);
  strict->gameObject().setActive(!_focusRelaxedBackground);
}

// Returns early when nothing changes, so the system calls below run once per real change. The flag
// is set before ApplyFocusScreenSleepToSystem, which reads it, and the preference is stored at
// once because onEnable reads the preference and not the flag.
void FocusPanel::SetFocusAllowScreenSleep(bool allow) {
  if (hasExited || allow == _focusAllowScreenSleep) return;
  _focusAllowScreenSleep = allow;
  prefs().setInt(kScreenSleepKey, allow ? 1 : 0);
  ApplyFocusScreenSleepToSystem();
  RefreshScreenSwitchRow();
  ShowFocusBarTooltipBrief(FocusBarTooltipKind::ScreenSleep);
  if (allow) {
    // Without an end instant SyncFocusSleepEndSchedule would cancel the alarm instead of setting
    // it, so one is made from the remaining time first.
    if (!_focusEndUtc) _focusEndUtc = utcNow().AddTicks(countdownTimeSpan.ticks);
    FocusAndroidBridge::EnsureExists();
    MusicMgr::GetInstance().OnFocusSleepAllowedTurnedOn(currentSong ? std::optional<std::string>(currentSong->Name)
                                                                    : std::nullopt);
    FocusAndroidAudioWakeLock::AcquirePartialForFocusAudio();
    SyncFocusSleepEndSchedule();
  } else {
    _alwaysOnPolicyToken = FocusAlwaysOnController::BeginForFocusSession(_focusSessionId);
    StartAlwaysOnWatchdog();
    // From here the set-up of the other branch is taken down: the wake lock, the end alarm and the
    // native playback.
    FocusAndroidAudioWakeLock::Release();
    FocusMediaForegroundServiceAndroid::CancelScheduledFocusEnd();
    MusicMgr::GetInstance().StopAndroidFocusNativePlaybackOnly();
    MusicMgr::GetInstance().ExitAndroidFocusSleepNativeMode();
    if (!_focusEndUtc) _focusEndUtc = utcNow().AddTicks(countdownTimeSpan.ticks);
  }
}

// Neither direction gives or takes focus time. The end instant is settled first and the alarm
// scheduled after it, so that the two agree.
void FocusPanel::SetFocusRelaxedBackground(bool relaxed) {
  if (hasExited || relaxed == _focusRelaxedBackground) return;
  if (relaxed) {
    _focusStrictTimerFrozen = false;
    // Turns the remaining time back into an end instant: with 10 minutes left at 12:00 the new end
    // is 12:10. This also restarts a count that a strict freeze had stopped, which has only the
    // remaining time to go by.
    _focusEndUtc = utcNow().AddTicks(countdownTimeSpan.ticks);
    if (_focusAllowScreenSleep) SyncFocusSleepEndSchedule();
  } else {
    const dotnet::DateTime now = utcNow();
    if (_focusEndUtc) {
      const dotnet::TimeSpan left = *_focusEndUtc - now;
      // With an end of 12:10 at 12:04, 6 minutes are left and the new end is 12:10 again. An end
      // already past is clamped to no time left, so the new end is now and the next update
      // completes the period.
      countdownTimeSpan = left.ticks > 0 ? left : dotnet::TimeSpan{};
    }
    _focusEndUtc = now.AddTicks(countdownTimeSpan.ticks);
    if (_focusAllowScreenSleep) SyncFocusSleepEndSchedule();
  }
  _focusRelaxedBackground = relaxed;
  prefs().setInt(kRelaxedBackgroundKey, relaxed ? 1 : 0);
  RefreshBackgroundSwitchRow();
  ShowFocusBarTooltipBrief(FocusBarTooltipKind::BackgroundMode);
}

void FocusPanel::ShowFocusBarTooltipBrief(FocusBarTooltipKind) {}

void FocusPanel::StopFocusScreenTooltip() {}

// --------------------------------------------------------------------------------------------- the music

void FocusPanel::ResumeFocusMusicIfUserHadNotPaused() {
  // A pause by the user outlasts the app's own interruptions: only the play button, or choosing
  // the next or previous song, clears the flag in this part of the panel.
  if (_focusMusicPausedByUser) return;
  MusicMgr::GetInstance().ReplayBKMusic();
}

void FocusPanel::OnClick(const std::string& btnName) {
  MusicMgr& music = MusicMgr::GetInstance();
  if (btnName == "TMP_CountDown") {
    AskToAbandon();
  } else if (btnName == "Button_Pause") {
    // Remembered so that ResumeFocusMusicIfUserHadNotPaused leaves the music silent later.
    _focusMusicPausedByUser = true;
    ShowControl("Button_Play", true);
    ShowControl("Button_Pause", false);
    music.PauseBKMusic();
  } else if (btnName == "Button_Play") {
    _focusMusicPausedByUser = false;
    ShowControl("Button_Play", false);
    ShowControl("Button_Pause", true);
    music.ReplayBKMusic();
  } else if (btnName == "Button_Next" || btnName == "Button_Previous") {
    if (!currentSong) return;
    FocusDataMgr& songs = FocusDataMgr::GetInstance();
    std::optional<songData> song = btnName == "Button_Next" ? songs.FindNextSongData(currentSong->Name)
                                                            : songs.FindPreviousSongData(currentSong->Name);
    if (!song) return;
    currentSong = song;
    // A newly chosen song starts playing even if the old one was paused, so the flag and the play
    // and pause buttons are brought back to the playing state.
    _focusMusicPausedByUser = false;
    music.PlayFocusMusicForFocusPanel(song->Name, _focusAllowScreenSleep);
    ShowControl("Button_Play", false);
    ShowControl("Button_Pause", true);
  } else if (btnName == "Button_PlayList") {
    UIMgr::GetInstance().ShowPanel<SongListPanel>(SongListPanel::kPanelName, E_UI_Layer::Mid,
                                                  [](SongListPanel* list) { list->InitInfo(); });
  } else if (btnName == "Button_Todo") {
    // The to-do list fills itself in focus mode while a focus panel is open.
    UIMgr::GetInstance().ShowPanel<BasePanel>(kTodoListPanel, E_UI_Layer::Mid);
  } else if (btnName == "Button_SoundOn") {
    ShowControl("Button_SoundOn", false);
    ShowControl("Button_SoundOff", true);
    // Muting leaves the slider where it stands. That position is what the sound button restores
    // and what HideMe stores, so a mute does not overwrite the user's volume.
    music.ChangeBKValue(0);
  } else if (btnName == "Button_SoundOff") {
    ShowControl("Button_SoundOn", true);
    ShowControl("Button_SoundOff", false);
    const auto* slider = GetControl<Slider>("Slider_Sound");
    music.ChangeBKValue(slider ? slider->value() : PlayerDataMgr::GetInstance().GetPlayerData().focusMusic);
  } else if (btnName == "Button_FocusScreenAlwaysOn") {
    // The screen and background buttons carry the name of the current state, so pressing one asks
    // for the opposite: the always-on button allows sleep, and the strict button below turns on
    // relaxed.
    SetFocusAllowScreenSleep(true);
  } else if (btnName == "Button_FocusScreenSleepMode") {
    SetFocusAllowScreenSleep(false);
  } else if (btnName == "Button_FocusBackgroundStrict") {
    SetFocusRelaxedBackground(true);
  } else if (btnName == "Button_FocusBackgroundRelaxed") {
    SetFocusRelaxedBackground(false);
  }
}

// Moving the slider also ends a mute, since any value other than 0 is applied at once and shows
// the sound-on button.
void FocusPanel::OnSliderValueChanged(const std::string& sliderName, float value) {
  if (sliderName != "Slider_Sound") return;
  MusicMgr::GetInstance().ChangeBKValue(value);
  ShowControl("Button_SoundOn", value != 0);
  ShowControl("Button_SoundOff", value == 0);
}

void FocusPanel::OnValueChanged(const std::string& toggleName, bool value) {
  if (toggleName != "Toggle_ShowPrize") return;
  if (GameObject* prize = PrizeInfo.get()) prize->setActive(value);
}

// The volume is written to the player data here and not at each slider movement.
void FocusPanel::HideMe() {
  StopFocusScreenTooltip();
  if (const auto* slider = GetControl<Slider>("Slider_Sound"))
    PlayerDataMgr::GetInstance().SetFoucusMusic(slider->value());
}

// -------------------------------------------------------------------------------------- the reward box

void FocusPanel::SetPrize(const Product& currentProduct, std::int32_t productAmount) {
  if (auto* icon = GetControl<Image>("Icon_Item")) icon->setSprite(ItemName(currentProduct.Type));
  if (auto* name = GetControl<Text>("TMP_ItemName")) name->setText(currentProduct.name);
  if (auto* amount = GetControl<Text>("TMP_Amount")) amount->setText(std::to_string(productAmount));
  // The reward box starts hidden; Toggle_ShowPrize shows and hides it through OnValueChanged.
  if (GameObject* prize = PrizeInfo.get()) prize->setActive(false);
}

// ---------------------------------------------------------------------------------------------- abandoning

void FocusPanel::AskToAbandon() {
  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  const std::string title = data.GetTranslation("警告");
  const std::string info = data.GetTranslation("现在退出专注将无法得到任何奖励，您确认此时退出吗？");
  // Both callbacks are wrapped in whileAlive because the popup may open, and be answered, after
  // this panel is gone. The texts are captured by value, as they are locals of this method.
  UIMgr::GetInstance().ShowPanel<PopupConfirmPanel>(
      PopupConfirmPanel::kPanelName, E_UI_Layer::Mid,
      whileAlive(*this, [this, title, info](PopupConfirmPanel* popup) {
        popup->InitInfo(title, info, whileAlive(*this, [this] { ExitFocusMode(); }));
      }));
}

// Closes the panels opened from here, gives up the screen hold or the alarm, restores the village
// and ends the focus music. The panel hides itself last, so no member is used after that call.
void FocusPanel::ExitFocusMode() {
  UIMgr& ui = UIMgr::GetInstance();
  ui.HidePanel(kTodoListPanel);
  ui.HidePanel(SongListPanel::kPanelName);
  StopAlwaysOnWatchdog();
  // With sleep allowed, ApplyFocusScreenSleepToSystem has already ended the hold, so only the
  // alarm remains to be cancelled. Otherwise the hold is ended with the token before the token is
  // cleared.
  if (_focusAllowScreenSleep) {
    _alwaysOnPolicyToken = 0;
    FocusMediaForegroundServiceAndroid::CancelScheduledFocusEnd();
  } else {
    FocusAlwaysOnController::EndForFocusSession(_focusSessionId, _alwaysOnPolicyToken);
    _alwaysOnPolicyToken = 0;
  }
  VillageFlow* village = VillageFlow::Current();
  if (village) village->SetCameraFocus(false);
  ui.ShowPanel<BasePanel>(kHomePanel, E_UI_Layer::Mid);
  // Uses the groups found by EnterFocusMode; one destroyed in the meantime is skipped.
  for (const auto* group : {&FloatingCanvas, &DialogCanvas, &MenuCanvas}) setCanvasAlpha(*group, 1);
  if (village) village->HideOrderPopup();
  FocusAndroidAudioWakeLock::Release();
  MusicMgr::GetInstance().EndFocusSessionAndResumeGameBgm();
  ui.HidePanel(kPanelName);
}

// --------------------------------------------------------------------------------------------- lifecycle

void FocusPanel::onEnable() {
  // Reads the preference because the flag still has its default of false until
  // ReadSwitchesFromPrefs has run. The session test skips an enable that comes before
  // EnterFocusMode, when there is no period to hold the screen for.
  const bool allowSleep = prefs().getInt(kScreenSleepKey, 0) == 1;
  if (!hasExited && !allowSleep && _focusSessionId > 0)
    FocusAlwaysOnController::EnsureActiveForFocusSession(_focusSessionId);
}

void FocusPanel::onDisable() {
  StopFocusScreenTooltip();
  StopAlwaysOnWatchdog();
  if (_exitBaicCo.valid() && VillageFlow::Current()) {
    if (Component* host = _exitBaicHost.get()) host->stopRoutine(_exitBaicCo);
    _exitBaicCo = {};
  }
  // A panel that goes away without abandoning or completing lets go of its keep-awake hold.
  if (!hasExited && !UIMgr::GetInstance().GetPanel<FocusFlow>(kPanelName) && !_focusAllowScreenSleep &&
      _alwaysOnPolicyToken > 0) {
    // Reached only when UIMgr no longer has the panel, so merely disabling it keeps the hold.
    // ExitFocusMode clears the token before hiding the panel, which keeps an abandoned period from
    // ending its hold twice.
    FocusAlwaysOnController::EndForFocusSession(_focusSessionId, _alwaysOnPolicyToken);
    _alwaysOnPolicyToken = 0;
  }
}

}  // namespace qm
