/*
 * sifr-config.js - your own settings for Letterloom's sIFR kit.
 *
 * This file is loaded right after sifr.js and before the code that
 * Letterloom puts into the page's head. Settings made here are defaults:
 * the page's own lines (sIFR.fitExactly = true; and so on) come later and
 * win. Fonts and replacements of your own can be added here as well, for
 * elements that Letterloom does not know about.
 *
 * The global options and what they do are described at the top of sifr.js.
 * Examples (remove the // to use them):
 *
 *   // Wait until sIFR-screen.css is in effect before drawing.
 *   // sIFR.useStyleCheck = true;
 *
 *   // Do not redraw when the window gets narrower or wider.
 *   // sIFR.repaintOnResize = false;
 *
 *   // Draw your own class of elements in one of the project's fonts:
 *   // var quote = { src: 'letterloomdata/fonts/Type_House___Old_Style.swf' };
 *   // sIFR.activate(quote);
 *   // sIFR.replace(quote, {
 *   //   selector: 'blockquote.big',
 *   //   css: ['.sIFR-root { font-size: 24px; color: #553300; }'],
 *   //   filters: { DropShadow: { distance: 2, color: '#999999' } },
 *   //   wmode: 'transparent'
 *   // });
 */
