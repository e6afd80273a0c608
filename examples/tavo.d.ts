// Declarations of everything a script can call, generated from the running module
// by `tavo-shell --typescript`. Do not edit.

/**
 * Writes its arguments, joined by a blank, and a newline to standard output.
 */
declare function print(...values: any[]): void;
declare const App: {
    /**
     * Adds a Script command to autocomplete.
     * @param name The name of the function, split on the '.' character.
     * @param arguments_ A list of named arguments to the function.
     * @param description The function description.
     * @returns A string specifying whether the function was added or not.
     */
    addExtension(name: string[], arguments_: string[], description: string): string;
    /**
     * Clears the contents of the current document and creates a new document.
     */
    clearDocument(): void;
    /**
     * Exits the application.
     */
    exit(): void;
    /**
     * Returns the names of all the contents in the currently active Document.
     * @returns The content types in the currently active Document.
     */
    getContentType(): string;
    /**
     * Enables/disables updating the 3D view when the content in the document is modified.
     * @param enable Enables/disables switch. Default value is true.
     * @returns Boolean true/false
     */
    enableUpdateOnContentModified(enable?: boolean): boolean;
    /**
     * Prints information about the scripting engine.
     * @returns The engine information returned from the engine.
     */
    engineVersion(): string;
    /**
     * Finds all registered ECMA Script commands matching a given substring.
     * @param keyword The string to search for.
     * @returns A newline-separated list of the matching APIs.
     */
    findExtensions(keyword: string): string;
    /**
     * Finds registered help for input commands matching a given substring.
     * @param extension The string to search for
     * @returns The registered help for the given extension
     */
    help(extension: string): string;
    /**
     * Opens the specified file in Lumora.
     * @param filename The name of the file to open.
     */
    open(filename: string): void;
    /**
     * Imports the specified file into the existing document.
     * @param filename The name of the file to import.
     */
    import(filename: string): void;
    /**
     * Saves the current document to the specified filename.
     * @param filename The filename to save to
     */
    save(filename: string): void;
    /**
     * Loads a plug-in for the application.
     * @param filename The filename of the plug-in to load.
     * @returns A success message.
     */
    loadPlugin(filename: string): string;
    /**
     * Returns information about plug-ins that have been loaded.
     * @returns List of plug-ins.
     */
    listPlugins(): string;
    /**
     * Loads the specified script file.
     * @param filename The filename of the script.
     * @returns A success message.
     */
    loadScript(filename: string): string;
    /**
     * Captures and returns a ray fire event's information.
     * @returns The returned ray.
     */
    getPickRayEvent(): number[];
    /**
     * Redoes the last modeling operation.
     * @returns A success message.
     */
    redo(): boolean;
    /**
     * Sets a new hotkey combination to the specified script function.
     * @param hotkey The key combination to set.
     * @param function_ The function to bind to.
     * @returns Success or failure.
     */
    setHotkey(hotkey: string, function_: string): boolean;
    /**
     * Undoes the last modeling operation.
     * @returns A success message.
     */
    undo(): boolean;
    /**
     * Sets a new hotkey combination to the specified script function.
     * @param hotkey The key combination to remove
     * @returns success or failure.
     */
    unsetHotkey(hotkey: string): boolean;
    /**
     * Sets the default face colour.
     */
    setDefaultFaceColor(colour: any): void;
    /**
     * Sets the default edge colour.
     */
    setDefaultEdgeColor(colour: any): void;
    /**
     * Sets the default vertex colour.
     */
    setDefaultVertexColor(colour: any): void;
    /**
     * Sets the default face alpha, 0 to 255.
     */
    setDefaultFaceAlpha(alpha: number): void;
    /**
     * Sets the default edge alpha, 0 to 255.
     */
    setDefaultEdgeAlpha(alpha: number): void;
    /**
     * Sets the default vertex alpha, 0 to 255.
     */
    setDefaultVertexAlpha(alpha: number): void;
    /**
     * Sets background colour 1 or 2.
     */
    setBackgroundColor(index: number, colour: any): void;
    Color: {
        /**
         * A colour from its red, green and blue parts, each an integer from 0 to 255.
         */
        RGB(red: number, green: number, blue: number): any;
    };
};
declare const Docs: {
    /**
     * returns green color used in documentation color scheme in transparent mode
     */
    getGreenColorTransparent(): any;
    /**
     * returns green color used in documentation color scheme
     */
    getGreenColor(): any;
    /**
     * returns green color used in documentation color scheme for edges
     */
    getGreenColorEdge(): any;
    /**
     * returns golden color used in documentation color scheme in transparent mode
     */
    getGoldColorTransparent(): any;
    /**
     * returns golden color used in documentation color scheme
     */
    getGoldColor(): any;
    /**
     * returns gold color used in documentation color scheme for edges
     */
    getGoldColorEdge(): any;
    /**
     * returns blue color used in documentation color scheme in transparent mode
     */
    getBlueColorTransparent(): any;
    /**
     * returns blue color used in documentation color scheme
     */
    getBlueColor(): any;
    /**
     * returns blue color used in documentation color scheme for edges
     */
    getBlueColorEdge(): any;
    /**
     * returns black color used in documentation color scheme
     */
    getBlackColor(): any;
    /**
     * returns white color used in documentation color scheme
     */
    getWhiteColor(): any;
    /**
     * returns grey color used in documentation color scheme
     */
    getGreyColor(): any;
    /**
     * returns grey color used in documentation color scheme in transparent mode
     */
    getGreyColorTransparent(): any;
    /**
     * returns red color used in documentation color scheme for highlighting
     */
    getRedHighlightColor(): any;
    /**
     * sets documentation colors
     * Arguments: string iStyle = "gold" | "blue" | "green" ,   [bool iUseTransparency = false]
     */
    setColorScheme(...args: any[]): any;
};
declare const Host: {
    /**
     * The words after the script on the command line, or after "--".
     */
    args: string[];
    /**
     * Flushes the output and ends the shell with the status, 0 to 255 (default 0).
     */
    exit(status?: number): void;
    /**
     * The value of the environment variable, or undefined when it is not set.
     */
    env(name: string): string | undefined;
    /**
     * The sorted names in the folder (files and folders) that match the glob pattern (default "*"; names that start with a dot only when the pattern does). {a,b} gives alternatives; "**" or { recursive: true } looks into sub-folders and answers paths relative to the folder; { ignoreCase: true } matches without case.
     */
    listFiles(folder: string, pattern?: string, options?: { recursive?: boolean, ignoreCase?: boolean }): string[];
    /**
     * Whether a file or folder exists at the path.
     */
    exists(path: string): boolean;
    /**
     * Whether the path is a folder.
     */
    isFolder(path: string): boolean;
    /**
     * The contents of a UTF-8 text file.
     */
    readText(path: string): string;
    /**
     * Writes the text as UTF-8 to the file, replacing it whole or not at all.
     */
    writeText(path: string, text: string): void;
    /**
     * Presses a key combination such as "Ctrl-Z": runs the script call bound to it.
     */
    pressKey(combination: string): void;
    /**
     * Fires a ray event that App.getPickRayEvent hands out once.
     */
    fireRay(origin: number[], direction: number[], t: number): void;
    /**
     * The view settings that the colour functions set.
     */
    viewSettings(): any;
    /**
     * The folder of the running shell.
     */
    programFolder(): string;
    /**
     * A new empty folder, removed with its contents when the shell ends.
     */
    makeTemporaryFolder(): string;
    /**
     * What opens (each reader's name and extensions) and what saves (each extension, "binary" or "text", its writer, "own" or "library", and whether the save is checked by reading the file back). A format that cannot be read back is not saved.
     */
    formats(): { opens: { name: string; extensions: string[] }[]; saves: { extension: string; encoding: string; writer: string; readBack: boolean }[] };
    /**
     * What the document holds as its files were read: meshes, vertices, faces by kind, materials, nodes and the bounding box, and per mesh its name, material, vertices, faces and box (in its own coordinates). Zero counts and a null box when it is empty.
     */
    documentStats(): { meshes: number; vertices: number; faces: { total: number; triangles: number; points: number; lines: number; polygons: number }; materials: number; nodes: number; bounds: { min: number[]; max: number[] } | null; perMesh: { name: string; material: string; vertices: number; faces: { total: number; triangles: number; points: number; lines: number; polygons: number }; bounds: { min: number[]; max: number[] } | null }[] };
    /**
     * Fires a ray from the camera through pixel (x, y) of the last rendered picture, with the distance to the first triangle it hits; App.getPickRayEvent hands it out once.
     */
    pickAt(x: number, y: number): void;
    /**
     * Sets how App.save writes: { text: true } writes .ply and .stl as text, otherwise they are binary. An option left out returns to its default.
     */
    setSaveOptions(options: { text?: boolean }): void;
    /**
     * Sets how many bytes of content the undo history may keep alive; the oldest steps go first. The default is 1 GiB.
     */
    setHistoryBudget(bytes: number): void;
};
declare const View: {
    /**
     * Renders the 3D view once.
     */
    rerender(): void;
    /**
     * Sets the renderer's tessellation parameters; an omitted one returns to its default.
     */
    setTessellationParameters(sag?: number, step?: number, maxAngle?: number): void;
    /**
     * The camera: { eye, target, up, fov }, each point an array of three numbers, fov the vertical opening angle in degrees.
     */
    camera(): { eye: number[], target: number[], up: number[], fov: number };
    /**
     * Sets the parts of the camera that are given: eye, target and up as arrays of three finite numbers (the eye apart from the target, up not along the view), fov in degrees above 0 and below 180.
     */
    setCamera(camera: { eye?: number[], target?: number[], up?: number[], fov?: number }): void;
    /**
     * Aims the camera at the centre of the content from far enough away to see all of it, keeping the direction of view; without content it changes nothing.
     */
    fit(): void;
    /**
     * Looks at the content from a side (front, back, left, right, top, bottom or iso) and fits it.
     */
    setView(side: "front" | "back" | "left" | "right" | "top" | "bottom" | "iso"): void;
    /**
     * Renders the document through the camera at width x height pixels and writes the picture as a PNG file; warns on standard error when it shows no content.
     */
    saveImage(path: string, width: number, height: number): void;
};
interface Console {
    /**
     * Writes its arguments, joined by a blank, and a newline to standard output; arrays and objects as JSON, as the prompt shows them.
     */
    log(...values: any[]): void;
    /**
     * Writes its arguments, joined by a blank, and a newline to standard error; arrays and objects as JSON, as the prompt shows them.
     */
    error(...values: any[]): void;
}
declare var console: Console;
interface Performance {
    /**
     * Milliseconds from an arbitrary start, for timing.
     */
    now(): number;
}
declare var performance: Performance;
