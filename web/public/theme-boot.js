// Paints the stored theme before the first frame; the theme module takes over once the
// page mounts. Same storage key and surface colours as src/theme/theme.ts.
(function () {
  var KEY = "quv-theme";
  var SURFACE = { light: "#F7F3EC", dark: "#070709" };
  var media = null;
  try {
    media = window.matchMedia ? window.matchMedia("(prefers-color-scheme: dark)") : null;
  } catch (e) {
    media = null;
  }
  function preference() {
    try {
      var value = window.localStorage.getItem(KEY);
      return value === "light" || value === "dark" ? value : "system";
    } catch (e) {
      return "system";
    }
  }
  function apply() {
    var pref = preference();
    var theme = pref === "system" ? (media && media.matches ? "dark" : "light") : pref;
    var root = document.documentElement;
    root.setAttribute("data-theme", theme);
    root.style.colorScheme = theme;
    root.style.backgroundColor = SURFACE[theme];
    var meta = document.querySelector('meta[name="theme-color"]');
    if (meta) meta.setAttribute("content", SURFACE[theme]);
  }
  apply();
  if (media) {
    var onChange = function () {
      if (preference() === "system") apply();
    };
    if (media.addEventListener) media.addEventListener("change", onChange);
    else if (media.addListener) media.addListener(onChange);
  }
})();
