#include "ui_kit/style/app_style.h"

#include "ui_kit/accessibility/accessible_texts.h"
#include "ui_kit/forms/press_keys.h"
#include "ui_kit/style/focus_marks.h"

#include "ui_kit/style/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QResource>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <fontconfig/fontconfig.h>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

// Q_INIT_RESOURCE declares its function in the enclosing namespace: it must stand at global scope.
static void initKitResources() {
    Q_INIT_RESOURCE(resources);
}

namespace pelvora {

namespace {

// The text font (Persian digits), then the same family with Latin digits for codes, addresses and names
// written in Latin letters.
constexpr const char* textFontFiles[] = {
    ":/fonts/Vazirmatn-FD-Regular.ttf", ":/fonts/Vazirmatn-FD-Medium.ttf", ":/fonts/Vazirmatn-FD-Bold.ttf",
    ":/fonts/Vazirmatn-Regular.ttf",    ":/fonts/Vazirmatn-Medium.ttf",    ":/fonts/Vazirmatn-Bold.ttf"};
struct IconFontFile {
    IconStyle style;
    const char* path;
};
// The most used style first.
constexpr IconFontFile iconFontFiles[] = {{IconStyle::regular, ":/fonts/MaterialIcons-Regular.ttf"},
                                          {IconStyle::round, ":/fonts/MaterialIconsRound-Regular.ttf"},
                                          {IconStyle::outlined, ":/fonts/MaterialIconsOutlined-Regular.ttf"},
                                          {IconStyle::sharp, ":/fonts/MaterialIconsSharp-Regular.ttf"}};

// Registering the resources is cheap and must come before anything reads them.
void registerKitResources() {
    static const bool registered = [] {
        initKitResources();
        return true;
    }();
    (void)registered;
}

// A resource's bytes, not copied when they are stored uncompressed: the resources last as long as the
// program.
QByteArray resourceBytes(const char* path) {
    const QResource resource(QString::fromLatin1(path));
    if (!resource.isValid())
        return {};
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size());
    return resource.uncompressedData();
}

// fontconfig's own set-up without its listing of the configuration templates that are not in use (FcInit
// parses each of them only to describe it): the same configuration in about half the time. Anything unusual
// (no readable configuration, no cache folder) is left to FcInit and its fallbacks.
void initFontconfig() {
    FcConfig* config = FcConfigCreate();
    bool ready = config != nullptr && FcConfigParseAndLoad(config, nullptr, FcTrue) == FcTrue;
    if (ready) {
        FcStrList* cacheDirs = FcConfigGetCacheDirs(config);
        ready = cacheDirs != nullptr && FcStrListNext(cacheDirs) != nullptr;
        if (cacheDirs != nullptr)
            FcStrListDone(cacheDirs);
    }
    ready = ready && FcConfigBuildFonts(config) == FcTrue && FcConfigSetCurrent(config) == FcTrue;
    if (config != nullptr)
        FcConfigDestroy(config); // the current configuration holds its own reference
    if (!ready)
        FcInit();
}

QString addFont(const QByteArray& data) {
    const int id = data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(data);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

class FontLoader;
FontLoader& fontLoader();

// The kit's fonts, loaded once by one thread in stages:
// - first fontconfig's own set-up, which reads the system's font configuration and is most of the cost,
//   and the text font files taken from the resources; this needs no QApplication and overlaps its
//   construction;
// - text: the three weights of the text font registered, once registering is allowed (the QApplication
//   exists);
// - icons: the icon fonts registered, one style after another, once an icon is asked for or startIconFonts
//   runs: while the first screen is made, an addition would hold the font database and empty it.
// A caller waits only for what it needs: the first screen's text does not wait for the icon fonts, nor an
// icon for the other styles. The font database is thread-safe; each addition empties it, so the thread fills
// it again after each font rather than leaving that to the first text laid out.
class FontLoader {
public:
    enum class Stage { none, text, icons };

    ~FontLoader() { stop(); }

    // Ends the worker and waits for it: a load still waiting for the application ends there. Also run as
    // the application ends, so that the thread never outlives the font database it fills.
    void stop() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            abandoned_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    void prepare() {
        const std::lock_guard<std::mutex> lock(mutex_);
        startLocked();
    }

    void allowRegistering(bool icons = false);

    void allowRegisteringNow(bool icons) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!registering_)
                qAddPostRoutine(&finishBeforeTheApplication);
            registering_ = true;
            iconsWanted_ = iconsWanted_ || icons;
            startLocked();
        }
        changed_.notify_all();
    }

    // Only once the QApplication exists: waiting allows registering.
    void waitFor(Stage stage) {
        allowRegistering(stage == Stage::icons);
        std::unique_lock<std::mutex> lock(mutex_);
        widenLocked();
        changed_.wait(lock, [&] { return stage_ >= stage || abandoned_; });
    }

    // Waits for the style's own font only: the most used style is registered first.
    QString iconFamily(IconStyle style) {
        allowRegistering(true);
        std::unique_lock<std::mutex> lock(mutex_);
        widenLocked();
        changed_.wait(lock,
                      [&] { return stage_ == Stage::icons || iconFamilies_.count(style) > 0 || abandoned_; });
        const auto found = iconFamilies_.find(style);
        return found == iconFamilies_.end() ? QString() : found->second;
    }

private:
    // Run as the application ends, while it still exists: a registration in progress ends first, the rest
    // are left (a short program, a test, may end while the fonts are still being registered).
    static void finishBeforeTheApplication() {
        FontLoader& loader = fontLoader();
        {
            const std::lock_guard<std::mutex> lock(loader.mutex_);
            loader.abandoned_ = true;
        }
        loader.changed_.notify_all();
        if (loader.thread_.joinable())
            loader.thread_.join();
    }

    bool abandoned() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return abandoned_;
    }

    void startLocked() {
        if (thread_.joinable() || abandoned_)
            return;
        thread_ = std::thread([this] { run(); });
        keepOffThisProcessor();
    }

    // The scheduler may place a new thread on its creator's processor, and both then share it for
    // milliseconds while others idle: the thread keeps to the other processors until its creator waits for it
    // or its text fonts are ready.
    void keepOffThisProcessor() {
#ifdef __linux__
        cpu_set_t all;
        CPU_ZERO(&all);
        const int here = sched_getcpu();
        if (sched_getaffinity(0, sizeof all, &all) != 0 || here < 0 || !CPU_ISSET(here, &all) ||
            CPU_COUNT(&all) < 2)
            return;
        cpu_set_t others = all;
        CPU_CLR(here, &others);
        if (pthread_setaffinity_np(thread_.native_handle(), sizeof others, &others) == 0) {
            allProcessors_ = all;
            narrowed_ = true;
        }
#endif
    }

    void widenLocked() {
#ifdef __linux__
        if (narrowed_)
            pthread_setaffinity_np(thread_.native_handle(), sizeof allProcessors_, &allProcessors_);
        narrowed_ = false;
#endif
    }

    void reach(Stage stage) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stage_ = stage;
            widenLocked();
        }
        changed_.notify_all();
    }

    void run() {
        registerKitResources();
        initFontconfig();
        std::vector<QByteArray> text;
        for (const char* path : textFontFiles)
            text.push_back(resourceBytes(path));
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return registering_ || abandoned_; });
            if (!registering_)
                return;
        }
        for (const QByteArray& data : text) {
            if (abandoned())
                return;
            addFont(data);
        }
        (void)QFontDatabase::families();
        reach(Stage::text);
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return iconsWanted_ || abandoned_; });
            if (!iconsWanted_)
                return;
        }
        for (const IconFontFile& file : iconFontFiles) {
            if (abandoned())
                return;
            const QString family = addFont(resourceBytes(file.path));
            (void)QFontDatabase::families();
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                iconFamilies_[file.style] = family;
            }
            changed_.notify_all();
        }
        reach(Stage::icons);
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    Stage stage_ = Stage::none;
    bool registering_ = false;
    bool iconsWanted_ = false;
    bool abandoned_ = false;
    std::map<IconStyle, QString> iconFamilies_; // each style as its font is registered
    std::thread thread_;
#ifdef __linux__
    cpu_set_t allProcessors_{};
    bool narrowed_ = false;
#endif
};

FontLoader& fontLoader() {
    static FontLoader loader;
    return loader;
}

void stopFontLoader() {
    fontLoader().stop();
}

void FontLoader::allowRegistering(bool icons) {
    // Registering needs the application: its end stops the worker first.
    static bool stopsWithTheApplication = false;
    if (!stopsWithTheApplication && QCoreApplication::instance()) {
        stopsWithTheApplication = true;
        qAddPostRoutine(stopFontLoader);
    }
    allowRegisteringNow(icons);
}

enum class AppStyleStep { none, started, finished };
AppStyleStep appStyleStep = AppStyleStep::none;

} // namespace

void prepareKitFonts() {
    // Qt takes for its main thread the first thread that asks for its thread data. The worker's first use
    // of Qt could do that if this thread had not asked yet, and the application made here would then not
    // be on Qt's main thread: its windows are never painted.
    (void)QThread::currentThread();
    fontLoader().prepare();
}

void loadKitFonts() {
    fontLoader().waitFor(FontLoader::Stage::icons);
}

void startIconFonts() {
    fontLoader().allowRegistering(true);
}

QString iconFontFamily(IconStyle style) {
    return fontLoader().iconFamily(style);
}

void setButtonKind(QAbstractButton* button, ButtonKind kind) {
    static const char* names[] = {"raised", "text", "back"};
    button->setProperty("kind", QString::fromLatin1(names[static_cast<int>(kind)]));
    button->setCursor(Qt::PointingHandCursor);
    button->style()->unpolish(button);
    button->style()->polish(button);
}

QPushButton* makeKindButton(const QString& text, ButtonKind kind, const QString& key) {
    auto* button = new QPushButton(text);
    button->setObjectName(key);
    setButtonKind(button, kind);
    return button;
}

QPalette appPalette() {
    using namespace theme;
    QPalette p;
    p.setColor(QPalette::Window, color(colors::windowBackground));
    p.setColor(QPalette::WindowText, color(colors::text));
    p.setColor(QPalette::Base, color(colors::white));
    p.setColor(QPalette::AlternateBase, color(0xFFF5F5F5));
    p.setColor(QPalette::Text, color(colors::text));
    p.setColor(QPalette::Button, color(colors::white));
    p.setColor(QPalette::ButtonText, color(colors::text));
    p.setColor(QPalette::Highlight, color(colors::primary));
    p.setColor(QPalette::HighlightedText, color(colors::white));
    p.setColor(QPalette::Link, color(colors::primary));
    p.setColor(QPalette::ToolTipBase, color(0xE6616161));
    p.setColor(QPalette::ToolTipText, color(colors::white));
    p.setColor(QPalette::PlaceholderText, color(colors::disabled));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, color(colors::disabled));
    return p;
}

namespace {

// The kind that setButtonKind gave a push button, if any.
std::optional<ButtonKind> kindOf(const QWidget* widget) {
    if (!qobject_cast<const QPushButton*>(widget))
        return std::nullopt;
    const QString kind = widget->property("kind").toString();
    if (kind == QLatin1String("raised"))
        return ButtonKind::raised;
    if (kind == QLatin1String("text"))
        return ButtonKind::text;
    if (kind == QLatin1String("back"))
        return ButtonKind::back;
    return std::nullopt;
}

class AppStyle : public QProxyStyle {
public:
    AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        if (qobject_cast<QScrollBar*>(widget))
            widget->setAttribute(Qt::WA_Hover);
        // A scrolled body of controls is no Tab stop of its own: Tab goes from control to control, and the
        // body scrolls to the focused one.
        if (qobject_cast<QScrollArea*>(widget))
            widget->setFocusPolicy(Qt::NoFocus);
        // Buttons that paint their own label read its colour from the palette.
        if (const std::optional<ButtonKind> kind = kindOf(widget)) {
            QPalette palette = widget->palette();
            const QColor enabled = labelColour(*kind, State_Enabled);
            const QColor disabled = labelColour(*kind, State_None);
            for (const QPalette::ColorRole role :
                 {QPalette::ButtonText, QPalette::WindowText, QPalette::Text}) {
                palette.setColor(QPalette::Active, role, enabled);
                palette.setColor(QPalette::Inactive, role, enabled);
                palette.setColor(QPalette::Disabled, role, disabled);
            }
            widget->setPalette(palette);
        }
    }
    using QProxyStyle::polish;

    // A radio button's mark: the icon font's radio marks at 24, as the kit's radio rows show them (primary
    // when on, grey when off).
    static constexpr int radioMarkSize = 24;
    static void drawRadioMark(const QStyleOption* option, QPainter* painter) {
        const bool on = option->state & State_On;
        const QRgb colour = !(option->state & State_Enabled) ? theme::colors::disabled
                            : on                             ? theme::colors::primary
                                                             : theme::colors::secondaryText;
        const int side = std::min({radioMarkSize, option->rect.width(), option->rect.height()});
        QRectF mark(0, 0, side, side);
        mark.moveCenter(QRectF(option->rect).center());
        paintIcon(*painter, mark, on ? Icon::radioButtonChecked : Icon::radioButtonUnchecked,
                  theme::color(colour));
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        switch (metric) {
        case PM_ScrollBarExtent:
            return theme::metrics::scrollBarWidth;
        case PM_ScrollBarSliderMin:
            return 24;
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            return radioMarkSize;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        if (control == CC_ScrollBar)
            if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option))
                return scrollBarRect(*bar, sub);
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // The track stays transparent; only the thumb is drawn.
        const QRect thumb = scrollBarRect(*bar, SC_ScrollBarSlider);
        if (thumb.isEmpty() || bar->maximum == bar->minimum)
            return;
        const bool onThumb = bar->activeSubControls & SC_ScrollBarSlider;
        QRgb colour = theme::colors::scrollThumb;
        if (onThumb && (bar->state & State_Sunken))
            colour = theme::colors::scrollThumbPressed;
        else if (onThumb && (bar->state & State_MouseOver))
            colour = theme::colors::scrollThumbHover;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(theme::color(colour));
        const qreal radius = theme::metrics::scrollBarWidth / 2.0;
        painter->drawRoundedRect(QRectF(thumb), radius, radius);
        painter->restore();
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if ((element == PE_PanelButtonCommand || element == PE_FrameFocusRect ||
             element == PE_FrameDefaultButton) &&
            kindOf(widget)) {
            if (element == PE_PanelButtonCommand)
                drawButtonPanel(*kindOf(widget), option, painter);
            return;
        }
        if (element == PE_IndicatorRadioButton) {
            drawRadioMark(option, painter);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        const std::optional<ButtonKind> kind = kindOf(widget);
        if (!button || !kind) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        if (element == CE_PushButtonBevel) {
            drawButtonPanel(*kind, option, painter);
            return;
        }
        if (element == CE_PushButtonLabel) {
            QStyleOptionButton label = *button;
            label.palette.setColor(QPalette::ButtonText, labelColour(*kind, option->state));
            label.state &= ~State_HasFocus;
            QProxyStyle::drawControl(element, &label, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override {
        const std::optional<ButtonKind> found = kindOf(widget);
        if (type != CT_PushButton || !found)
            return QProxyStyle::sizeFromContents(type, option, contents, widget);
        const ButtonKind kind = *found;
        const int padding = kind == ButtonKind::text ? 8 : 16;
        const int minimum =
            kind == ButtonKind::text ? theme::metrics::textButtonHeight : theme::metrics::buttonHeight;
        return {contents.width() + 2 * padding, std::max(contents.height(), minimum)};
    }

private:
    static QRect scrollBarRect(const QStyleOptionSlider& bar, SubControl sub) {
        const QRect area = bar.rect;
        const bool horizontal = bar.orientation == Qt::Horizontal;
        const int length = horizontal ? area.width() : area.height();
        const qint64 range = qint64(bar.maximum) - bar.minimum;
        int thumbLength = length;
        if (range > 0)
            thumbLength = static_cast<int>(qint64(length) * bar.pageStep / (range + bar.pageStep));
        thumbLength = std::clamp(thumbLength, std::min(24, length), length);
        const int start = sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition,
                                                  length - thumbLength, bar.upsideDown);
        const auto span = [&](int from, int size) {
            return horizontal ? QRect(area.x() + from, area.y(), size, area.height())
                              : QRect(area.x(), area.y() + from, area.width(), size);
        };
        QRect rect;
        switch (sub) {
        case SC_ScrollBarGroove:
            rect = area;
            break;
        case SC_ScrollBarSlider:
            rect = span(start, thumbLength);
            break;
        case SC_ScrollBarSubPage:
            rect = span(0, start);
            break;
        case SC_ScrollBarAddPage:
            rect = span(start + thumbLength, length - start - thumbLength);
            break;
        default: // no arrow buttons
            return {};
        }
        return visualRect(bar.direction, area, rect);
    }

    static QColor labelColour(ButtonKind kind, State state) {
        if (!(state & State_Enabled))
            return theme::color(theme::colors::disabled);
        return kind == ButtonKind::text ? theme::color(theme::colors::primary) : QColor(Qt::white);
    }

    static void drawButtonPanel(ButtonKind kind, const QStyleOption* option, QPainter* painter) {
        const bool enabled = option->state & State_Enabled;
        const bool pressed = option->state & (State_Sunken | State_On);
        const bool hovered = option->state & State_MouseOver;
        QColor fill;
        switch (kind) {
        case ButtonKind::raised:
            fill = theme::color(!enabled  ? theme::colors::divider
                                : pressed ? theme::colors::primary600
                                : hovered ? theme::colors::primary400
                                          : theme::colors::primary);
            break;
        case ButtonKind::back:
            fill = theme::color(theme::colors::backButton);
            break;
        case ButtonKind::text:
            if (!enabled)
                return;
            if (pressed)
                fill = theme::color(0x1F0277BD);
            else if (hovered)
                fill = theme::color(0x0A0277BD);
            else
                return;
            break;
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(QRectF(option->rect), 4, 4);
        painter->restore();
    }
};

} // namespace

QStyle* makeAppStyle() {
    return new AppStyle;
}

void startAppStyle() {
    if (appStyleStep == AppStyleStep::none)
        appStyleStep = AppStyleStep::started;
    registerKitResources();
    fontLoader().allowRegistering();
    // NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks): the application owns its style
    QApplication::setStyle(makeAppStyle());
    QApplication::setPalette(appPalette());
    // NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)
    QApplication::setLayoutDirection(Qt::RightToLeft);
    installFocusMarks();
    installKitAccessibility();
    installEnterPressesButtons();
}

void finishAppStyle() {
    if (appStyleStep != AppStyleStep::started)
        return;
    appStyleStep = AppStyleStep::finished;
    fontLoader().waitFor(FontLoader::Stage::text);
    QApplication::setFont(theme::text::body.font());
    // Before the event loop runs, QApplication leaves the widgets made so far on the old font.
    QEvent change(QEvent::ApplicationFontChange);
    for (QWidget* widget : QApplication::allWidgets())
        QCoreApplication::sendEvent(widget, &change);
}

void applyAppStyle() {
    startAppStyle();
    finishAppStyle();
    loadKitFonts(); // the icon fonts too: nothing is left loading when the caller's application ends
}

} // namespace pelvora
