// The property keys of the framework's own property interfaces and widget setters. One key per
// property: the key of an interface serves every widget class that has the interface. Further
// keys (the game toolkit's) are declared the same way next to their classes.
#pragma once

#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/Properties.h"
#include "ui/framework/ScrollLayerWidget.h"
#include "ui/framework/WidgetBuilder.h"

namespace glimmerix::ui::declarative {

// --- Property interfaces ---
inline constexpr PropertyKey<ITextProperty, std::string> text{&ITextProperty::setText};
// These keys only name a setter; the interface behind it stores the value. inline gives every file
// that includes this header the same object, and a style equal to the stored one reaches no hook.
inline constexpr PropertyKey<IFontStyleProperty, cocos2d::FontStyle> fontStyle{
    &IFontStyleProperty::setFontStyle};
inline constexpr PropertyKey<ITextOverflowProperty, int> textOverflow{
    &ITextOverflowProperty::setTextOverflow};
// Starts at 1, so text wraps only after another value is set; 0 wraps as well.
inline constexpr PropertyKey<IMaxLinesProperty, int> maxLines{&IMaxLinesProperty::setMaxLines};
inline constexpr PropertyKey<ITextAlignmentProperty, int> textAlignment{
    &ITextAlignmentProperty::setTextAlignment};
inline constexpr PropertyKey<IVisibleGlyphsProperty, int> visibleGlyphs{
    &IVisibleGlyphsProperty::setVisibleGlyphs};
inline constexpr PropertyKey<IImageProperty, std::string> image{&IImageProperty::setImage};
// Compares the path and not the file's content, so setting the same path again reaches no hook
// even if the file has changed.
inline constexpr PropertyKey<IFileProperty, qvutil::FilePath> file{&IFileProperty::setFile};
inline constexpr PropertyKey<IImageTransformProperty, int> imageTransform{
    &IImageTransformProperty::setImageTransform};
inline constexpr PropertyKey<IShaderProperty, cocos2d::GLProgramState*> shader{&IShaderProperty::setShader};
inline constexpr PropertyKey<IIconProperty, std::string> icon{&IIconProperty::setIcon};
inline constexpr PropertyKey<ITitleProperty, std::string> title{&ITitleProperty::setTitle};
// One slot: a second content replaces the first, which is released only after the hook has seen
// both.
inline constexpr PropertyKey<IContentProperty, Widget*> content{&IContentProperty::setContent};
// A key carries one value but the setter takes four, so a lambda unpacks the struct; the plus
// turns it into a plain function pointer. Borders{1, 2, 3, 4} means left 1, right 2, top 3, bottom
// 4.
inline constexpr PropertyKey<IInnerBorderProperty, Borders> innerBorder{
    +[](IInnerBorderProperty& p, Borders b) { p.setInnerBorder(b.left, b.right, b.top, b.bottom); }};
inline constexpr PropertyKey<ISizeProperty, cocos2d::Size> size{
    +[](ISizeProperty& p, cocos2d::Size s) { p.setSize(s.width, s.height); }};
inline constexpr PropertyKey<IMinSizeProperty, cocos2d::Size> minSize{
    +[](IMinSizeProperty& p, cocos2d::Size s) { p.setMinSize(s.width, s.height); }};
inline constexpr PropertyKey<IOrientationProperty, int> orientation{&IOrientationProperty::setOrientation};
// The three gaps are separate settings: setting this one leaves the stored horizontal and vertical
// gaps as they are.
inline constexpr PropertyKey<IGapProperty, float> gap{&IGapProperty::setGap};
inline constexpr PropertyKey<IHGapProperty, float> horizontalGap{&IHGapProperty::setHGap};
inline constexpr PropertyKey<IVGapProperty, float> verticalGap{&IVGapProperty::setVGap};
// Starts at 2, so setting 2 on a fresh widget reaches no hook, while setting 0 does.
inline constexpr PropertyKey<IChildHorizontalAlignmentProperty, int> childHorizontalAlignment{
    &IChildHorizontalAlignmentProperty::setChildHorizontalAlignment};
inline constexpr PropertyKey<IChildVerticalAlignmentProperty, int> childVerticalAlignment{
    &IChildVerticalAlignmentProperty::setChildVerticalAlignment};
inline constexpr PropertyKey<ITableSelectionHighlightProperty, int> tableSelectionHighlight{
    &ITableSelectionHighlightProperty::setTableSelectionHighlight};
// Starts as opaque black, and setting that same colour first calls no hook, so a widget's initial
// state has to match it already.
inline constexpr PropertyKey<IBackgroundColorProperty, cocos2d::Color4B> backgroundColor{
    &IBackgroundColorProperty::setBackgroundColor};
inline constexpr PropertyKey<IForegroundColorProperty, cocos2d::Color4B> foregroundColor{
    &IForegroundColorProperty::setForegroundColor};
inline constexpr PropertyKey<IProgressProperty, float> progress{&IProgressProperty::setProgress};
inline constexpr PropertyKey<IRepeatableProperty, bool> repeatable{&IRepeatableProperty::setRepeatable};
// Announced even when the same handler is set again. An empty function is stored too, and calling
// one throws, so test it before the call.
inline constexpr PropertyKey<IOnActionProperty, ActionHandler> onAction{&IOnActionProperty::setOnAction};
inline constexpr PropertyKey<IMaxInputCharactersProperty, int> maxInputCharacters{
    &IMaxInputCharactersProperty::setMaxInputCharacters};
inline constexpr PropertyKey<IOnTextChangedProperty, TextChangedHandler> onTextChanged{
    &IOnTextChangedProperty::setOnTextChanged};
inline constexpr PropertyKey<ISpineDataProperty, spine::CCSpineSkeletonData*> spineData{
    &ISpineDataProperty::setSpineData};
inline constexpr PropertyKey<ISpineSkinProperty, std::string> spineSkin{&ISpineSkinProperty::setSpineSkin};
inline constexpr PropertyKey<ISpineAnimationProperty, std::string> spineAnimation{
    &ISpineAnimationProperty::setSpineAnimation};

// --- Widget setters ---
inline constexpr PropertyKey<Widget, std::string> id{&Widget::setId};
// The struct's order is left, right, top, bottom, not clockwise from the top.
inline constexpr PropertyKey<Widget, Borders> margins{
    +[](Widget& w, Borders b) { w.setMargins(b.left, b.right, b.top, b.bottom); }};
inline constexpr PropertyKey<Widget, int> horizontalAlignment{&Widget::setHorizontalAlignment};
inline constexpr PropertyKey<Widget, int> verticalAlignment{&Widget::setVerticalAlignment};
// PointerVisitor passes over a widget whose value is not Visible, together with its children.
inline constexpr PropertyKey<Widget, int> visibility{&Widget::setVisibility};
inline constexpr PropertyKey<Widget, bool> focusable{&Widget::setFocusable};
inline constexpr PropertyKey<LinearLayoutWidget, bool> wrapFocus{&LinearLayoutWidget::setFocusWrap};
// These five belong to BorderLayoutWidget itself. left and right also exist in std, so a file with
// using-directives for both namespaces finds the bare names ambiguous.
inline constexpr PropertyKey<BorderLayoutWidget, Widget*> center{&BorderLayoutWidget::setCenter};
inline constexpr PropertyKey<BorderLayoutWidget, Widget*> left{&BorderLayoutWidget::setLeft};
inline constexpr PropertyKey<BorderLayoutWidget, Widget*> right{&BorderLayoutWidget::setRight};
inline constexpr PropertyKey<BorderLayoutWidget, Widget*> top{&BorderLayoutWidget::setTop};
inline constexpr PropertyKey<BorderLayoutWidget, Widget*> bottom{&BorderLayoutWidget::setBottom};
// Takes a ScrollBarWidget, where the border slots take any Widget.
inline constexpr PropertyKey<ScrollLayerWidget, ScrollBarWidget*> scrollBar{&ScrollLayerWidget::setScrollBar};

} // namespace glimmerix::ui::declarative
